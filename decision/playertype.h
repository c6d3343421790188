// Role types: where a player of a role stands as a function of the ball's
// position, sampled on a fixed lattice of ball positions for attack and for
// defence; and the library of the role types read from the role-type file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/geometry.h"

// Which of a role type's grids a position is asked from.
enum SBP_TYPE { SBP_OFFENSIVE = 0, SBP_DEFENSIVE = 1 };

// The ball-position lattice: x of the grid rows and y of the grid columns.
constexpr int kSbpRows = 11;
constexpr int kSbpColumns = 9;
extern const float SBP_DX[kSbpRows];
extern const float SBP_DY[kSbpColumns];

class tPlayerType {
public:
    // Names longer than this match nothing.
    static constexpr std::size_t kNameLimit = 255;

    std::string name;
    // The type's place in the library: 0 to 18 in file order, 19 for "GK".
    int index = 0;
    // The position the grids are drawn for; a slot's base position is taken
    // relative to it.
    TVector<float> reference;
    // [row][column]: row r for ball x = SBP_DX[r], column c for ball y = SBP_DY[c].
    TVector<float> offensive[kSbpRows][kSbpColumns];
    TVector<float> defensive[kSbpRows][kSbpColumns];
    // The two values at the end of a record; nothing reads them.
    float tail[2] = {0.0f, 0.0f};

    // The position of a slot with base position base for the ball at ball,
    // from the grid of kind: the grid interpolated in the ball's cell (a ball
    // beyond the lattice uses its nearest edge cell, extrapolated), plus the
    // base's offset from the reference, spread by the distance to the ball.
    TVector<float> GetStrategicPosition(TVector<float> ball, TVector<float> base,
                                        SBP_TYPE kind) const;
};

class tPlayerTypeLibrary {
public:
    static constexpr int kFileTypes = 19;
    static constexpr int kTypes = kFileTypes + 1;  // the file's and "GK"
    static constexpr int kGoalieIndex = kFileTypes;

    tPlayerTypeLibrary() = default;
    ~tPlayerTypeLibrary() { Reset(); }
    tPlayerTypeLibrary(const tPlayerTypeLibrary&) = delete;
    tPlayerTypeLibrary& operator=(const tPlayerTypeLibrary&) = delete;

    // Deletes every role type held.
    void Reset();
    // Reads the role-type file named by the player_type_file option.
    bool SetPlayerTypes();
    // Reads a role-type file: its 19 records, then "GK". A file that cannot
    // be opened leaves the library empty (not even "GK") with one line in the
    // decision log and gives false; values missing in a short file stay 0.
    bool SetPlayerTypes(const char* path);

    // The first role type whose name equals name exactly; none for an
    // unknown name, and none (with a log line) for a name over 255 characters.
    const tPlayerType* playertypename(const char* name) const;

    // The type in an entry (0 to 19); none for an empty entry or another index.
    const tPlayerType* Get(int index) const;
    // How many entries hold a type.
    int Count() const;

private:
    std::unique_ptr<tPlayerType> types_[kTypes];
};
