// The sight parser's layers. Until the sight parsing is built, the parsing
// operations read nothing; the view-mode members and the sight interval,
// which the dispatch and the control thread need, are here.
#pragma once

#include "serverlink/visualsystem.h"

class VisualInfoProcess {
public:
    virtual ~VisualInfoProcess() = default;

    // The interval between sights in milliseconds for the view mode in force,
    // or for a given one: send_step, halved for narrow, doubled for wide, and
    // halved again for low quality.
    int MySightInterval() const;
    static int SightInterval(VIEWWIDTH width, VIEWQUALITY quality);

    void TimeShift() {}
    void UpdateUnkPlayers(int /*cycle*/) {}

    // Markers of the own and the opponents' goal: 0 and 1 on the left side.
    int MyGoalMarker = 0;
    int TheirGoalMarker = 1;
    // Last sight cycle whose unidentified players were processed.
    int LastUnkProcessedCycle = -1;
    // Nearest marker of the previous sight; 55 is none.
    int PrevClosestMarker = 55;

    VIEWQUALITY ViewQuality = VQ_High;
    VIEWWIDTH ViewWidth = VW_Normal;
    VIEWWIDTH PrevViewWidth = VW_Normal;
    // The width last asked for with a view change.
    VIEWWIDTH LastRequestedWidth = VW_Normal;
};

class ParseVisualV7 : public VisualInfoProcess {
public:
    virtual void Parse_Sight(int /*cycle*/, const char* /*text*/) {}
};

class ParseVisualV8 : public ParseVisualV7 {
public:
    void Parse_Fullstate(int /*cycle*/, const char* /*text*/) {}
};
