#pragma once

#include <string>

// The team's picture, sent to the server in tiles of 8 x 8 pixels as XPM text.
namespace rc::teamgraphic {

constexpr int width = 256;
constexpr int height = 64;
constexpr int ncolors = 32;
constexpr int chars_per_pixel = 1;
constexpr int tile_width = 8;
constexpr int tile_height = 8;
// Tile columns and rows of the picture.
constexpr int tile_columns = width / tile_width;
constexpr int tile_rows = height / tile_height;

// The XPM values string and colour table of one tile, each string quoted and followed
// by a blank, then two tabs and two blanks.
extern const char* const colors;
// The picture's rows of width pixel characters, top first.
extern const char* const graphic[height];

// The XPM text of the tile in column x (0 to 31) and row y (0 to 7): the colour table
// and the tile's eight pixel rows, each quoted and followed by a blank. Empty for a
// tile outside the picture.
std::string Tile(int x, int y);

}  // namespace rc::teamgraphic
