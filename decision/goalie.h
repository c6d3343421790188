// The goalie's behaviour. Until it is built, each step only says on the
// decision log (channel 9) that it is not there yet, so a goalie in play
// enrolls nothing of its own.
#pragma once

class Goalie {
public:
    // The goalie's play while the ball is in play.
    void Smartgoalie();
    // The goalie's play during the opponents' set plays.
    void GoalieDefense();
};
