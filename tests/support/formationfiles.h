// Writers of the formation and role-type files for tests, in the layout of
// the team's own data files under data/.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/geometry.h"

// Test failures show positions as (x, y).
template <class T>
void PrintTo(const TVector<T>& v, std::ostream* out)
{
    *out << '(' << v.x << ", " << v.y << ')';
}

namespace testsupport {

struct GridPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// One role-type record. point(kind, ball x, ball y) gives the grid position
// for kind 0 (attack) or 1 (defence); it is sampled at the 63 inner ball
// positions of the lattice.
struct RoleTypeRecord {
    std::string name;
    GridPoint reference;
    std::function<GridPoint(int kind, float bx, float by)> point = [](int, float, float) {
        return GridPoint{};
    };
    float tail[2] = {0.0f, 1.0f};
};

// The records one after the other (a full file has 19).
// A record whose grid point is the same for every ball position.
RoleTypeRecord Constant(const std::string& name, GridPoint at, GridPoint reference = {});

std::string RoleTypeText(const std::vector<RoleTypeRecord>& records);
// 19 records: the given ones first, then records named "filler<k>" at (0, 0).
std::string RoleTypeFile(const std::vector<RoleTypeRecord>& records);

struct FormationSlot {
    std::string type;  // the role type's name line
    GridPoint base;
    int long_dribble = 0;
    int kept[4] = {0, 0, 0, 0};
    int run_offset = 0;
    float attackness = 0.0f;
    float defendness = 0.0f;
};

struct FormationFile {
    std::string name = "test formation";
    float header_real[2] = {0.0f, 0.0f};
    int header_int[4] = {0, 0, 0, 0};
    std::array<FormationSlot, 10> slots;  // slots 2 to 11
    // [passer slot - 2][receiver slot - 2]
    std::array<std::array<int, 10>, 10> pass{};

    std::string Text() const;
};

}  // namespace testsupport
