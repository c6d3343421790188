// The team communication: once a cycle, at the end of the decision, what this player
// tells its team-mates in the say message and to whom it listens with the attention
// command. Runs in the control thread; the receive thread meanwhile decodes heard
// messages into the decoding members of the same object.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "serverlink/bitaudio.h"

class AuditoryProcessV7 : public CBitAuditory {
public:
    // Called at the start of every decision: the last cycle's say text goes; what is
    // said is composed anew by the schedule all the same.
    void ResetBuffer() { say_text.clear(); }
    // The say text from the say buffer; false when the buffer is empty.
    bool SumMsg();
    // Sends the say text.
    void SendMsg();
    const std::string& SayText() const { return say_text; }

    void TimeShift() { CBitAuditory::TimeShift(); }

private:
    std::string say_text;
};

class AuditoryProcessV8 : public AuditoryProcessV7 {
public:
    // The say message and the attention of this cycle. Nothing while the server's clock
    // stands still.
    void CommunicationV8();
    // The at most n players of the side said this cycle (the team-mates when plain tags
    // name team-mates), best known and most useful first.
    void Make_broadedplayers(int n);
    // Whom to listen to: a neighbour near the ball, the forwards' midfield, the backs'
    // partners, else the neighbour known worst.
    void Make_attention();
    // Listens to the team-mate nearest the ball that can still be heard; false when
    // there is none (no command).
    bool AttentionBall();

    const Index<int, 11>& BroadcastList() const { return broadcast; }
    bool SaidControl() const { return said_control; }

private:
    // Player items of the counted list entries at the say widths into out.
    void EncodePlayers(CParseBit& out, int count, unsigned reserve, bool report);
    // Every counted player lies near enough its formation point to be rebuilt from it.
    bool NearFormation(int count, int x_bits, int y_bits) const;

    Index<int, 11> broadcast;
    bool said_control = false;
};
