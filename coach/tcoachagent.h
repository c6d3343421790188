#pragma once

#include <map>
#include <string>

#include "coach/analyze.h"
#include "coach/formationlearn.h"
#include "coach/matchlog.h"
#include "coach/sendcommand.h"
#include "foundation/geometry.h"

// The printable code of the coach's messages to its players: 6-bit values onto the
// characters of the team-codec table, coordinates in two characters each.
class CMapping {
public:
    // The codable coordinates, in metres.
    static constexpr float MinCoordinate = -204.8f;
    static constexpr float MaxCoordinate = 204.7f;
    // The code of a coordinate: its tenfold, truncated toward zero, plus 2048.
    static constexpr int CodeOffset = 2048;
    static constexpr int MaxCode = 4095;

    CMapping() = default;
    virtual ~CMapping() = default;

    static char map_into_printablechar(int value);
    // The code of a coordinate; a coordinate outside the codable range is clamped to it
    // and logged.
    static int CoordinateCode(float coordinate);
    // The two characters of a coordinate, low six bits first, into out.
    static void DualByteMap(float coordinate, char* out);
    // Appends the four characters of a position, x first.
    void AddPosMsg(std::string& text, const TVector<float>& position);
    // Appends the position of a player who is not there: the largest code in both
    // coordinates, outside the pitch, so that the players skip it.
    void AddAbsentMsg(std::string& text);

private:
    void AddCodes(std::string& text, int x, int y);

    char posbuf[5] = {};
};

// The online coach's decisions, taken once per batch, and its messages to the players.
class TCoachAgent : public CAnalyze, public CMapping {
public:
    // The most definitions of one type announcement that the online coach makes.
    static constexpr int HtypeLimit = 22;

    TCoachAgent();
    ~TCoachAgent() override = default;

    virtual void DoCoaching() {}

    // Says the positions of every player and of the ball in the given cycle of the
    // history, in the own side's frame. Always true.
    bool AnnounceAllPosition(const MatchInf::CycleInf& cycle);
    // Says at most limit of the pending type changes, the opponents' first; true when
    // there was one to say.
    bool AnnounceHtypeInf(int limit);

    const CSendCommand::Saymsginf& Htypesayinf() const { return htypesayinf; }
    rcc::FormationLearn& FormationLearner() { return formationlearn; }

protected:
    // Pending type changes by player index (uniform number less one).
    std::map<int, int> opptypechanges;
    std::map<int, int> mytypechanges;
    CSendCommand::Saymsginf htypesayinf;
    rcc::FormationLearn formationlearn;

private:
    // Appends one player's position, negated by the coach on the right.
    void AddPlayerMsg(std::string& text, const MatchInf::Player& player, float side);
};
