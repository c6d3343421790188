// Draws the team's picture for the coach's team_graphic commands and writes it to
// standard output as the source file coach/teamgraphicdata.cpp:
//
//     teamgraphic > coach/teamgraphicdata.cpp
//
// The picture is 256 x 64 pixels in 32 colours, one character per pixel: a blue banner
// with rounded, transparent corners and a dark border, a gold stripe along the top and
// the bottom, and the letters RCTEAM in the middle with a drop shadow. The drawing is
// fixed, so every run writes the same bytes.
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Width = 256;
constexpr int Height = 64;

struct Colour {
    char pixel;
    std::string value;  // "None" or a number sign and six hex digits
};

constexpr int Blues = 20;
constexpr int Golds = 6;

// One transparent colour, 20 blues, 6 golds, white, two greys, navy and a shadow.
std::vector<Colour> Palette()
{
    std::vector<std::string> values;
    const auto mix = [](int from, int to, int i, int n) {
        return from + (to - from) * i / (n - 1);
    };
    const auto hex = [](int r, int g, int b) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
        return std::string(text);
    };
    for (int i = 0; i < Blues; ++i)
        values.push_back(
            hex(mix(0x0A, 0x2E, i, Blues), mix(0x2A, 0x6F, i, Blues), mix(0x6E, 0xD8, i, Blues)));
    for (int i = 0; i < Golds; ++i)
        values.push_back(
            hex(mix(0xC8, 0xF5, i, Golds), mix(0x96, 0xD0, i, Golds), mix(0x1E, 0x4A, i, Golds)));
    values.push_back("#FFFFFF");
    values.push_back("#D8DEE8");
    values.push_back("#B4BECC");
    values.push_back("#061838");
    values.push_back("#041020");

    const char* const pixels = "abcdefghijklmnopqrstuvwxyzABCDE";
    std::vector<Colour> palette = {{'.', "None"}};
    for (std::size_t i = 0; i < values.size(); ++i)
        palette.push_back({pixels[i], values[i]});
    return palette;
}

constexpr char None = '.';
char Blue(int i)
{
    return static_cast<char>('a' + i);
}
char Gold(int i)
{
    return static_cast<char>('u' + i);
}
constexpr char White = 'A';
constexpr char Grey1 = 'B';
constexpr char Grey2 = 'C';
constexpr char Navy = 'D';
constexpr char Shadow = 'E';

// 5 x 7 letters, top row first.
struct Glyph {
    char letter;
    const char* rows[7];
};
const Glyph Font[] = {
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
};

const Glyph& GlyphOf(char letter)
{
    for (const Glyph& g : Font) {
        if (g.letter == letter)
            return g;
    }
    return Font[0];
}

using Picture = std::vector<std::string>;

// Whether (x, y) lies in the rectangle inset by the margin from the picture's edges,
// its corners rounded with the radius.
bool InsideRounded(int x, int y, int margin, int radius)
{
    const int left = margin + radius;
    const int right = Width - 1 - margin - radius;
    const int top = margin + radius;
    const int bottom = Height - 1 - margin - radius;
    const int cx = x < left ? left : (x > right ? right : x);
    const int cy = y < top ? top : (y > bottom ? bottom : y);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

Picture Draw()
{
    constexpr int Radius = 10;
    constexpr int Border = 2;
    Picture p(Height, std::string(Width, None));
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (!InsideRounded(x, y, 0, Radius))
                continue;
            if (!InsideRounded(x, y, Border, Radius - Border)) {
                p[y][x] = Navy;
            } else if ((y >= 6 && y < 10) || (y >= 54 && y < 58)) {
                p[y][x] = Gold(x * Golds / Width);
            } else {
                p[y][x] = Blue(x * Blues / Width);
            }
        }
    }

    const std::string text = "RCTEAM";
    constexpr int Scale = 5;
    constexpr int Gap = 6;
    const int text_width = static_cast<int>(text.size()) * (5 * Scale + Gap) - Gap;
    const int left = (Width - text_width) / 2;
    const int top = (Height - 7 * Scale) / 2;
    std::vector<std::string> ink(Height, std::string(Width, ' '));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = GlyphOf(text[i]);
        const int x0 = left + static_cast<int>(i) * (5 * Scale + Gap);
        for (int row = 0; row < 7; ++row) {
            const char shade = row < 3 ? White : (row < 5 ? Grey1 : Grey2);
            for (int col = 0; col < 5; ++col) {
                if (g.rows[row][col] != '#')
                    continue;
                for (int dy = 0; dy < Scale; ++dy) {
                    for (int dx = 0; dx < Scale; ++dx)
                        ink[top + row * Scale + dy][x0 + col * Scale + dx] = shade;
                }
            }
        }
    }
    constexpr int Drop = 2;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (ink[y][x] != ' ') {
                p[y][x] = ink[y][x];
            } else if (y >= Drop && x >= Drop && ink[y - Drop][x - Drop] != ' ') {
                p[y][x] = Shadow;
            }
        }
    }
    return p;
}

}  // namespace

int main()
{
    const std::vector<Colour> palette = Palette();
    const Picture picture = Draw();

    std::printf("// clang-format off\n");
    std::printf(
        "// The team's picture for the team_graphic commands, written by tools/teamgraphic.cpp.\n");
    std::printf("// Do not edit: change the drawing there and write this file again.\n");
    std::printf("#include \"coach/teamgraphic.h\"\n\n");
    std::printf("namespace rc::teamgraphic {\n\n");
    std::printf("const char* const colors =\n");
    std::printf("    \"\\\"%d %d %d %d\\\" \"\n", 8, 8, static_cast<int>(palette.size()), 1);
    for (const Colour& c : palette) {
        std::printf("    \"\\\"%c\\tc %s\\\" \"\n", c.pixel, c.value.c_str());
    }
    std::printf("    \"\\t\\t  \";\n\n");
    std::printf("const char* const graphic[height] = {\n");
    for (const std::string& row : picture)
        std::printf("    \"%s\",\n", row.c_str());
    std::printf("};\n\n");
    std::printf("}  // namespace rc::teamgraphic\n");
    return 0;
}
