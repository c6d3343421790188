// Pass candidates: for every team-mate who would get the ball on a route,
// the ball speeds within the window in which he, and no opponent before
// him, gets it, where and when he receives it and how safe that is; the
// kick for a chosen candidate and the route log lines.
#pragma once

#include "decision/passinfo.h"
#include "decision/routecrawler.h"
#include "foundation/containers.h"

class Command;

class PassDepot : public RouteCrawler {
public:
    static constexpr int kMaxPassInfos = 500;

    ~PassDepot() override = default;

    // Empties the routes, the forbidden sectors and the candidates.
    void ResetCycle(int cycle);
    void SetSituation_Default();
    // Explores around every considered team-mate, then computes the
    // candidates of every new route.
    void GeneratePassInfo_Default();
    // The candidates of every recent route, also of routes added meanwhile.
    void CalcRecentPassInfos();
    // The candidates of one route, once per route.
    void CalPassInfos(PassRoute& route) override;

    // Stores a copy and lists its index as recent; -1, and nothing stored
    // or listed, when 500 candidates are held.
    int AddPassInfo(const PassInfo& c);
    // Where and when the receiver gets the pass; false outside the pitch or
    // when he never gets it.
    bool GetITInfo(PassInfo& c);
    // The share of the speed window [s - w, s + w] in own areas of the route.
    float GetSecurity(const PassRoute& route, float speed, float width) const;

    // The planned kick for the candidate into command; the planner's code.
    int pass(const PassInfo& c, Command& command);
    // The same, enrolled with the mediator as a pass of priority 1.0.
    int pass(const PassInfo& c);

    void LogPass(float angle);
    void LogRoute(const PassRoute& route);

    int NumPassInfos() const { return passinfos.Num_datas(); }
    PassInfo& GetPassInfo(int i) { return passinfos.Data(i); }
    const PassInfo& GetPassInfo(int i) const { return passinfos.Data(i); }
    // The store indices added since the pass module last took them.
    Index<int, kMaxPassInfos>& RecentPassInfos() { return recent_passinfos; }

protected:
    // Neighbours of a route: explores 10 to either side where none is held.
    void LookupNeighbours(PassRoute& route, PassRoute*& below, PassRoute*& above);
    // The candidate's security from its neighbours and two factors.
    float Composite(const PassRoute* below, const PassRoute* above, float speed, float f1,
                    float f2) const;
    void Store(PassRoute& route, PassInfo& c);

    Index<PassInfo, kMaxPassInfos> passinfos;
    Index<int, kMaxPassInfos> recent_passinfos;
};
