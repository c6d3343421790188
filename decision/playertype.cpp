/*
 * Reads role types from a text file and answers where a role stands for a given ball position.
 * SetPlayerTypes resets the library, reads 19 records with ReadRecord and then adds a goalie type.
 * Each record is a name, a reference point and the inner points of an offensive and a defensive
 * grid, whose borders CompleteBorder extrapolates. GetStrategicPosition finds the ball's lattice
 * cell with Cell, interpolates the chosen grid bilinearly and adds the base's offset from the
 * reference, reshaped by Spread. Returned pointers are owned by the library and are freed by
 * Reset.
 */
#include "decision/playertype.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/textread.h"

// Both lattices must ascend, because Cell stops at the first entry above the value.
const float SBP_DX[kSbpRows] = {-52, -44, -36, -24, -12, 0, 12, 24, 36, 44, 52};
const float SBP_DY[kSbpColumns] = {-40, -30, -20, -9, 0, 9, 20, 30, 40};

namespace {

using Grid = TVector<float>[kSbpRows][kSbpColumns];

// The cell of a ball coordinate: the smallest index from 1 to last whose
// lattice entry exceeds it; the last cell when none does.
int Cell(const float* lattice, int last, float value)
{
    int k = 1;
    // Ball x = -40 stops at k = 2 (between -44 and -36). x = 60 ends at the last cell and -60 at
    // cell 1, so fx falls outside 0 to 1. NaN also ends at the last cell.
    while (k < last && !(lattice[k] > value)) {
        ++k;
    }
    return k;
}

// sign(v) * sqrt(|v| * d), computed as sqrt(|v| / d) * d; 0 stays 0.
float Spread(float v, float d)
{
    if (v == 0.0f) {
        return 0.0f;
    }
    // Offsets shorter than d grow and longer ones shrink. With d = 4, offsets 1, 4 and 9 become 2,
    // 4 and 6.
    const float spread = std::sqrt(std::fabs(v) / d) * d;
    return v > 0.0f ? spread : -spread;
}

// Reads the 63 inner points of a grid (rows 1 to 9, columns 1 to 7); each is
// four values of which the last two are the position.
void ReadInnerPoints(std::istream& in, Grid& grid)
{
    // Points are read row by row, and the first two values of each are discarded.
    for (int r = 1; r < kSbpRows - 1; ++r) {
        for (int c = 1; c < kSbpColumns - 1; ++c) {
            float ignored = 0.0f;
            ReadValue(in, ignored);
            ReadValue(in, ignored);
            ReadValue(in, grid[r][c].x);
            ReadValue(in, grid[r][c].y);
        }
    }
}

// Fills the border rows and columns from the inner points. The offensive
// grid's last row runs on straight for the types whose name begins with 'S'
// or 'F' and flattens for the others; the defensive grid's last row keeps x.
void CompleteBorder(Grid& grid, bool offensive, bool runs_on)
{
    constexpr int last_row = kSbpRows - 1;
    constexpr int last_column = kSbpColumns - 1;
    for (int r = 1; r < last_row; ++r) {
        // The side columns copy their inner neighbours.
        grid[r][0] = grid[r][1];
        grid[r][last_column] = grid[r][last_column - 1];
    }
    for (int c = 0; c < kSbpColumns; ++c) {
        // The first row extends y linearly and copies x.
        grid[0][c].y = 2 * grid[1][c].y - grid[2][c].y;
        grid[0][c].x = grid[1][c].x;
        grid[last_row][c].y = 2 * grid[last_row - 1][c].y - grid[last_row - 2][c].y;
        const float x9 = grid[last_row - 1][c].x;
        const float x8 = grid[last_row - 2][c].x;
        if (!offensive) {
            grid[last_row][c].x = x9;
        } else if (runs_on) {
            grid[last_row][c].x = 2 * x9 - x8;
        } else {
            // With x9 40 and x8 30, the flattened row gets 46.7, against 50 for running on and 40
            // for the defensive grid.
            grid[last_row][c].x = (5 * x9 - 2 * x8) / 3;
        }
    }
}

void ReadRecord(std::istream& in, tPlayerType& type)
{
    ReadLine(in, type.name);
    // A long name is only logged; it is kept but playertypename never matches it.
    if (type.name.size() > tPlayerType::kNameLimit) {
        Log::rec.LogAction("role type %d: name of %zu characters matches nothing", type.index,
                           type.name.size());
    }
    ReadValue(in, type.reference.x);
    ReadValue(in, type.reference.y);
    SkipLine(in);
    SkipLine(in);

    const bool runs_on = !type.name.empty() && (type.name[0] == 'S' || type.name[0] == 'F');
    ReadInnerPoints(in, type.offensive);
    CompleteBorder(type.offensive, true, runs_on);
    SkipLine(in);
    SkipLine(in);
    ReadInnerPoints(in, type.defensive);
    CompleteBorder(type.defensive, false, runs_on);

    // Read so the stream stays aligned with the next record.
    ReadValue(in, type.tail[0]);
    ReadValue(in, type.tail[1]);
    SkipLine(in);
}

}  // namespace

TVector<float> tPlayerType::GetStrategicPosition(TVector<float> ball, TVector<float> base,
                                                 SBP_TYPE kind) const
{
    // Any kind other than defensive uses the offensive grid.
    const Grid& g = kind == SBP_DEFENSIVE ? defensive : offensive;
    const int i = Cell(SBP_DX, kSbpRows - 1, ball.x);
    const int j = Cell(SBP_DY, kSbpColumns - 1, ball.y);
    const float fx = (ball.x - SBP_DX[i - 1]) / (SBP_DX[i] - SBP_DX[i - 1]);
    const float fy = (ball.y - SBP_DY[j - 1]) / (SBP_DY[j] - SBP_DY[j - 1]);

    // Bilinear interpolation: along x on both columns, then along y between them. Ball x -40 gives
    // i 2 and fx 0.5.
    const TVector<float> p0 = g[i - 1][j - 1] + (g[i][j - 1] - g[i - 1][j - 1]) * fx;
    const TVector<float> p1 = g[i - 1][j] + (g[i][j] - g[i - 1][j]) * fx;
    const TVector<float> r = p0 + (p1 - p0) * fy;

    // fmax/fmin also turn a distance that is not a number into 2.
    const float d = std::fmin(std::fmax(ball.dist(r), 2.0f), 10.0f);
    TVector<float> o = base - reference;
    o.x = Spread(o.x, d);
    o.y = Spread(o.y, d);
    // With o (-4, 1) and d 4, Spread gives (-4, 2); offensive quarters the negative x to give (-1,
    // 2), while defensive halves only a positive x.
    if (kind == SBP_DEFENSIVE) {
        if (o.x > 0.0f) {
            o.x *= 0.5f;
        }
    } else if (o.x < 0.0f) {
        o.x /= 4.0f;
    }
    return r + o;
}

void tPlayerTypeLibrary::Reset()
{
    for (auto& type : types_) {
        type.reset();
    }
}

bool tPlayerTypeLibrary::SetPlayerTypes()
{
    return SetPlayerTypes(ClientParam::playertype_file);
}

bool tPlayerTypeLibrary::SetPlayerTypes(const char* path)
{
    Reset();
    // A null path is opened as an empty name, which fails and leaves the library empty.
    std::ifstream in(path != nullptr ? path : "");
    if (!in) {
        Log::rec.LogAction("role-type file %s cannot be read, no role types",
                           path != nullptr ? path : "");
        return false;
    }
    for (int k = 0; k < kFileTypes; ++k) {
        types_[k] = std::make_unique<tPlayerType>();
        types_[k]->index = k;
        ReadRecord(in, *types_[k]);
    }
    auto goalie = std::make_unique<tPlayerType>();
    goalie->name = "GK";
    goalie->index = kGoalieIndex;
    goalie->tail[1] = 1.0f;
    types_[kGoalieIndex] = std::move(goalie);
    return true;
}

const tPlayerType* tPlayerTypeLibrary::playertypename(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(name);
    if (length > tPlayerType::kNameLimit) {
        Log::rec.LogAction("role type name of %zu characters matches nothing", length);
        return nullptr;
    }
    for (const auto& type : types_) {
        // Stored names over the limit are skipped even if equal.
        if (type != nullptr && type->name.size() <= tPlayerType::kNameLimit && type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const tPlayerType* tPlayerTypeLibrary::Get(int index) const
{
    return index >= 0 && index < kTypes ? types_[index].get() : nullptr;
}

int tPlayerTypeLibrary::Count() const
{
    int count = 0;
    for (const auto& type : types_) {
        if (type != nullptr) {
            ++count;
        }
    }
    return count;
}
