#pragma once

#include <memory>
#include <ostream>

#include "coach/seqevent.h"

namespace rcc::recg {

// Dribbles: a player keeps the ball to himself over several kicks, until another player
// has it or kicks it; when an opponent takes it from him, a failed dribble as well.
class BE_rec_dribble : public BE_recognise {
public:
    class _BE_dribble : public _BE_event {
    public:
        _BE_dribble() : _BE_event(Dribble) {}
        std::unique_ptr<_BE_event> Clone() const override
        {
            return std::make_unique<_BE_dribble>(*this);
        }
        void Print(std::ostream& out) const override;
    };

    // Starts where the dribble ended, ends when the opponent has the ball.
    class _BE_faildribble : public _BE_event {
    public:
        _BE_faildribble() : _BE_event(FailDribble) {}
        std::unique_ptr<_BE_event> Clone() const override
        {
            return std::make_unique<_BE_faildribble>(*this);
        }
        void Print(std::ostream& out) const override;

        // The opponent who took the ball.
        int opponent = -1;
    };

    void Process(CycleIt now) override;
    bool IsConfirmed() const { return confirmed; }

private:
    // The dribbler was seen with the ball after his first kick.
    bool confirmed = false;
};

// Passes: a player kicks the ball and a team-mate is the next to have it.
class BE_rec_pass : public BE_recognise {
public:
    class _BE_pass : public _BE_event {
    public:
        _BE_pass() : _BE_event(Pass) {}
        std::unique_ptr<_BE_event> Clone() const override
        {
            return std::make_unique<_BE_pass>(*this);
        }

        int receiver = -1;
    };

    void Process(CycleIt now) override;

private:
    void StartPass(int passer);
};

}  // namespace rcc::recg
