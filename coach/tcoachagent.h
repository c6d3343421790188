#pragma once

#include <map>
#include <string>

#include "coach/analyze.h"
#include "coach/formationlearn.h"
#include "coach/matchlog.h"
#include "coach/sendcommand.h"
#include "coach/seqevent.h"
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

    // An opponent's type is announced once its recognition is at least this sure.
    static constexpr float HtypeFound = 0.9f;

    // Registers the dribble and then the pass recogniser with the event manager.
    TCoachAgent();
    ~TCoachAgent() override = default;

    // The end of the start-up exchange, once: the opening commands, the own types, the
    // reset of the type recognition, the current cycle back to the start, the team graphic.
    void OnInitOk() override;
    // An opponent's type change restarts its recognition (uniform numbers 1 to 11 only).
    void OnHearPlayerTypeChanged(int unum) override;
    // After every batch: the new cycles go to the event recognition and the type tracking.
    virtual void DoCoaching();
    // After a batch with new cycles: one step of the formation learning, then at most one
    // message: the positions, else the types, else the formation.
    void DoNewCircleDecision();
    // Records the type changes between a cycle and the one before it.
    void AnalyzeHTypeInf(MatchInf::MatchLog::History::const_iterator cycle);
    // Every present opponent of the current cycle but a known goalie is recognised.
    bool Is_htypeallfound() const;
    bool Can_sayhtype() const;
    // The 256 tiles of the team's picture.
    void InitTeamGrpahic();
    // The choice of the own players' types and its commands.
    void InitHPlayerType();
    // Called when the match history starts over.
    void Initialize();

    // Says the positions of every player and of the ball in the given cycle of the
    // history, in the own side's frame. Always true.
    bool AnnounceAllPosition(const MatchInf::CycleInf& cycle);
    // Says at most limit of the pending type changes, the opponents' first; true when
    // there was one to say.
    bool AnnounceHtypeInf(int limit);

    const CSendCommand::Saymsginf& Htypesayinf() const { return htypesayinf; }
    rcc::FormationLearn& FormationLearner() { return formationlearn; }
    const rcc::recg::BE_manager& EventManager() const { return eventmanager; }
    const std::map<int, int>& OppTypeChanges() const { return opptypechanges; }

protected:
    // Pending type changes by player index (uniform number less one).
    std::map<int, int> opptypechanges;
    std::map<int, int> mytypechanges;
    CSendCommand::Saymsginf htypesayinf;
    rcc::recg::BE_manager eventmanager;
    rcc::FormationLearn formationlearn;
    // The start-up exchange has ended: the server may send the last type twice.
    bool initok = false;

private:
    // Appends one player's position, negated by the coach on the right.
    void AddPlayerMsg(std::string& text, const MatchInf::Player& player, float side);
};
