// The defensive assignment: candidate pairings of a defender with a visible
// opponent (mark or block him) or with its own formation point, each with a
// position to stand at and a priority from small nets, and the search for
// the set of pairings (one per defender, at most one defender per opponent)
// with the largest summed priority.
#pragma once

#include <vector>

#include "foundation/geometry.h"
#include "worldmodel/worldnet.h"

// The four priority nets of the assignment. The press net is read and kept
// but never run.
struct DF_PriorityNets {
    DF_PriorityNets();

    // Inputs: threat, scaled deviation, scaled distance.
    WeightNet mark;
    WeightNet block;
    // Input: the defensive sensitivity of the formation point.
    WeightNet formation;
    WeightNet press;

    double Mark(double threat, double deviation, double distance);
    double Block(double threat, double deviation, double distance);
    double Formation(double sensitivity);
};

class DF_Arrangement {
public:
    enum Kind : int { Mark = 0, Block = 1, FormationPoint = 2, Press = 3 };
    // The opponent of a formation-point pairing.
    static constexpr int kFormationOpponent = -11;

    // An invalid pairing of nobody.
    DF_Arrangement() : DF_Arrangement(-1, -1) {}
    // Zero vectors and the defence area, then valid = Arrange_DF_for. The
    // priorities come from nets (none: every net answers 0).
    DF_Arrangement(int defender, int opponent, DF_PriorityNets* nets = nullptr);

    bool Arrange_DF_for(int defender, int opponent);
    bool Arrange_DF_Formation_for(int defender);
    bool Arrange_DF_Block_for(int defender, int opponent);
    bool Arrange_DF_Mark_for(int defender, int opponent);

    // B: where the ball will next be controlled.
    bool getmarkposition(int defender, int opponent, TVector<float> B, TVector<float>& out);
    bool getblockposition(int defender, int opponent, TVector<float>& out);
    bool getblockpoint(int defender, TVector<float> S, TVector<float> D, float t, float vd,
                       float vo, TVector<float> V, TVector<float>& out);
    // The first point of the segment from Q toward G that the defender at D
    // (head start reach, speed ratio times the opponent's) reaches no later
    // than the opponent; none: the midpoint of Q and G, false.
    static bool getsubpoint(TVector<float> G, TVector<float> Q, TVector<float> D, float ratio,
                            float reach, TVector<float>& out);

    void setdfinfo();
    void setpriority();
    float getmarkpriority();
    float getblockpriority();
    float getformationpriority();
    float QueryPriority(bool) const { return priority; }
    static TVector<float> adjusted_defensivepoint(TVector<float> p, int number);
    // How much a mark leans toward the ball rather than the goal, from the
    // danger 2 (sensitivity - 0.5) of the opponent's place; 0 to 1.
    static float MarkGoalWeight(float danger);

    bool IsMutex(const DF_Arrangement& other) const;
    bool operator>(const DF_Arrangement& other) const { return priority > other.priority; }

    TVector<float> defense_area;
    TVector<float> formation_point;
    float press_priority = 0.0f;
    float block_priority = 0.0f;
    float mark_priority = 0.0f;
    float formation_priority = 0.0f;
    int kind = Mark;
    bool valid = false;
    int opponent = -1;
    int defender = -1;
    TVector<float> position;
    float deviation = 0.0f;
    float distance = 0.0f;
    float threat = 0.0f;
    float priority = 0.0f;

private:
    DF_PriorityNets* nets_ = nullptr;
};

class DF_positioning {
public:
    static constexpr int kMaxArrangements = 100;

    DF_positioning() = default;
    virtual ~DF_positioning() = default;
    DF_positioning(const DF_positioning&) = delete;
    DF_positioning& operator=(const DF_positioning&) = delete;

    // Builds every pairing and searches; true when a best set exists.
    bool MakeDefenseDecision();
    // My pairing in the best set; none: the pairing at place 0 with its
    // valid flag cleared. Valid until the next decision.
    DF_Arrangement* GetAssignment();
    // My block of the opponent who holds the ball in my penalty area, when the
    // best set gives me my formation point and blocks him by nobody, and I am
    // the set's defender nearest to him; otherwise null. A block beaten by the
    // holder loses to the formation points beside him, and the ball kept at
    // his feet there would draw nobody. Valid until the next decision.
    DF_Arrangement* UnblockedHolderBlock();
    // The marking net on these inputs, scaled as the mark priority scales
    // them, without its lateral and floor rules.
    float Getmarkpriority(double threat, double deviation, double distance);

    void AddDF_Arrangement(const DF_Arrangement& a);
    void ResetBuffer();
    void SortArrangements();
    bool Do_arranging();
    void Searchfor_Scheme(float partial);

    // The pairing at place i of the ordered list (i modulo 100).
    DF_Arrangement& Arrangement(int i);
    int NumArrangements() const { return num_arrangements; }
    int NumDefenders() const { return num_defenders; }
    float BestTotal() const { return best_total; }
    // The places of the best set, one per defender.
    const std::vector<int>& BestPath() const { return best_path; }

    DF_PriorityNets nets;

protected:
    DF_Arrangement arrangements[kMaxArrangements];
    // Indices into arrangements, by descending priority.
    int order[kMaxArrangements] = {};
    int num_arrangements = 0;
    int num_defenders = 0;
    // For each place, the places whose pairings exclude it; a list has room
    // for every other pairing.
    std::vector<int> excluded[kMaxArrangements];
    std::vector<int> path;
    int depth = 0;
    float best_total = 0.0f;
    std::vector<int> best_path;
    // The pairing handed out when I have none in the best set.
    DF_Arrangement none_;
};
