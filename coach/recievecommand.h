#ifndef COACH_RECIEVECOMMAND_H
#define COACH_RECIEVECOMMAND_H

#include "coach/sendcommand.h"

// Turns every server message into the coach's state.
// For now it takes the messages and keeps nothing of them.
class CRecieveCommand : public CSendCommand {
public:
    CRecieveCommand() = default;
    ~CRecieveCommand() override = default;

    virtual void OnInitOk() {}
    virtual void OnHearMode() {}
    virtual void OnHearPlayerTypeChanged(int) {}
    virtual void OnInitSide(int) {}

    // Starts a new batch: no cycle parsed yet.
    void ResetParse() { parsed_cycles = 0; }
    void ParseUpdate(const char* text);

protected:
    int parsed_cycles = 0;
};

#endif
