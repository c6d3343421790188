/*
 * Builds one tile's XPM text: the colour table, then eight 8-character slices of the full-width
 * picture rows.
 */
#include "coach/teamgraphic.h"

namespace rc::teamgraphic {

std::string Tile(int x, int y)
{
    if (x < 0 || x >= tile_columns || y < 0 || y >= tile_rows)
        return {};
    std::string text = colors;
    for (int r = 0; r < tile_height; ++r) {
        text += '"';
        // Row r of tile y is picture row 8y+r, and tile x starts at column 8x: tile (2,1), row 3
        // is picture row 11, columns 16 to 23.
        text.append(graphic[tile_height * y + r] + tile_width * x, tile_width);
        text += "\" ";
    }
    return text;
}

}  // namespace rc::teamgraphic
