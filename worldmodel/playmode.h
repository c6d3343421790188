// The play modes as the player sees them from its own side, the values of
// Situation::PlayMode: the hear parser turns each referee call into one of
// them, telling own from opponents' by the side letter of the call, and the
// init reply gives before kick-off or play on.
#pragma once

namespace TeamPlayMode {

constexpr int kNone = 0;           // none heard yet
constexpr int kBeforeKickOff = 1;  // also after every goal
constexpr int kOurKickOff = 2;
constexpr int kTheirKickOff = 3;
constexpr int kOurKickIn = 4;
constexpr int kTheirKickIn = 5;
constexpr int kOurCornerKick = 6;
constexpr int kTheirCornerKick = 7;
constexpr int kOurGoalKick = 8;
constexpr int kTheirGoalKick = 9;
constexpr int kOurFreeKick = 10;
constexpr int kTheirFreeKick = 11;
constexpr int kOurGoalieCatch = 12;    // the own goalie caught the ball
constexpr int kTheirGoalieCatch = 13;  // the opponents' goalie did
constexpr int kDropBall = 14;
constexpr int kTheirOffside = 15;  // an opponent was offside: the own side's free kick
constexpr int kOurOffside = 16;    // an own player was offside
constexpr int kPlayOn = 17;
constexpr int kHalfTime = 18;
constexpr int kTimeUp = 19;
constexpr int kTimeExtended = 20;
constexpr int kTheirFreeKickFault = 21;
constexpr int kOurFreeKickFault = 22;
constexpr int kTheirCatchFault = 23;  // of the opponents' goalie
constexpr int kOurCatchFault = 24;    // of the own goalie
constexpr int kTheirBackPass = 25;
constexpr int kOurBackPass = 26;
constexpr int kOurIndirectFreeKick = 27;
constexpr int kTheirIndirectFreeKick = 28;
// The penalty modes come in pairs, the own side's and then the opponents'
// (the own one + 1).
constexpr int kOurPenaltySetup = 29;
constexpr int kOurPenaltyReady = 31;
constexpr int kOurPenaltyTaken = 33;
constexpr int kOurPenaltyMiss = 35;
constexpr int kOurPenaltyScore = 37;

}  // namespace TeamPlayMode
