// The reasons a command is enrolled with the mediator; the number decides
// its priority band. Until the mediator is built this holds the kinds only.
#pragma once

enum ActionType : int {
    AT_NONE = 0,
    AT_INTERCEPTION = 1,
    AT_POSITION_OFFENSE = 2,
    AT_POSITION_OFFSIDE = 3,
    AT_POSITION_DEFENSE = 4,
    AT_POSITION_BLOCK = 5,
    AT_POSITION_MARK = 6,
    AT_COORDINATED_ATTACK = 7,
    AT_SMART_GOTO = 8,
    AT_PRESS = 9,
    AT_WAITING_PASS = 10,
    AT_PASS = 11,
    AT_SHOOT = 12,
    AT_DRIBBLE = 13,
    AT_FAST_DRIBBLE = 14,
    AT_TURN_BALL = 16,
    AT_HOLD_BALL = 17,
    AT_AVOID_ENEMY = 18,
    AT_CLEAR_BALL = 19,
    AT_TACKLE = 20,
    AT_VISUAL = 22,
    AT_OTHER = 23
};
