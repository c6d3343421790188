/*
 * Turns the built-in coach-language tactic texts into runnable tactics and steps them once per
 * decision cycle for this player. The manager's constructor parses each text into a tTactic, which
 * reads its head, its stages as tTacticStage objects and its success, failure and else conditions.
 * In each cycle of play on, Run either continues the running tactic or tries the enabled tactics
 * in table order. Starting a tactic binds its player variables to uniform numbers through
 * rcc::clang::clientplayer and asks the first stage's condition. ContinueRun then moves through
 * the stages and builds this player's action at the first cycle of each stage. CheckStart must
 * come before ContinueRun, because it sets stage to 1 and the bindings that later condition checks
 * are made with.
 */
#include "clang/tactic.h"

#include "clang/context.h"
#include "decision/agent.h"
#include "foundation/log.h"
#include "simserver/clangdir.h"
#include "simserver/clangmsg.h"
#include "simserver/clangtoken.h"
#include "simserver/clangutil.h"
#include "simserver/coach_lang_par.h"
#include "simserver/player.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

// The log channel for every log line written in this file.
constexpr int kTacticStageChannel = 38;
// Uniform numbers that a tactic of two or more variables binds.
constexpr int kFirstPartner = 2;
// Partners are drawn from 2 to 11, so number 1 is never a candidate in a multi-variable tactic. A
// one-variable tactic binds this player whatever its number.
constexpr int kLastPartner = 11;

// The table, one text per slot, as the player has always held it. Texts 6,
// 31 and 32 begin with "del" and text 17 holds "--20": they do not parse
// and those tactics stay disabled.
const char* const kTexts[tTacticManager::kTactics] =
    {
        // 1
        R"tac((tactic((name "DoubleAhead")(pnum 2)(condition (and (bowner our {0})(bpos (rec (pt 30 -7) (pt 40 7)))(ppos our {0} 1 1 (rec (pt 32 -20) (pt 42 -7)))(ppos our {0} 1 1 (rec (pt 32 7) (pt 42 20)))))(stagenum 1)(priority 0.9))((15 (and (in (pvar 2) (rec (pt 32 -20) (pt 42 -7)))(in (pvar 1) (rec (pt 32 7) (pt 42 20))))(do (pvar 2)(pos (pt 45 -7)))(do (pvar 1)(pos (pt 45 7)))))(succ (bowner (pvar 1)) fail (bowner opp {0}) else (bowner (pvar 2)))))tac",
        // 2
        R"tac((tactic((name "DoubleSC")(pnum 3)(condition(and (or (bpos (rec (pt 32 -25) (pt 46 -15)))(bpos (rec (pt 32 25) (pt 46 15))))(bowner our {0})(ppos our {0} 1 1 (rec (pt 35 -15) (pt 42 0)))(ppos our {0} 1 1 (rec (pt 35 0) (pt 42 15)))))(stagenum 1)(priority 0.9))((20(and(bowner (pvar 1))(in (pvar 2) (rec (pt 35 -15) (pt 42 0)))(in (pvar 3) (rec (pt 35 0) (pt 42 15))))(do(pvar 2)(pos (pt 42 -7)))(do(pvar 3)(pos (pt 42 7)))))(succ (bpos (arc (((pvar 1) x 0) ((pvar 1) y 0)) 10 20 0 360))fail (bowner opp {0})else (in (pvar 1) (rec (pt 35 -15) (pt 51.5 15))))))tac",
        // 3
        R"tac((tactic((name "LeftSideAttack")(pnum 2)(condition(and (bowner our {0})(bpos (rec (pt -10 -34) (pt 40 -20)))))(stagenum 2)(priority 0.8))((20(and(bowner (pvar 1))(ppos opp{0}0 1(rec (((pvar 1) x 0) ((pvar 1) y -2)) (((pvar 1) x 3) ((pvar 1) y 5)) ))(ppos opp{0}0 0(rec (((pvar 2) x 5) (ori -34)) (((pvar 2) x 0) ((pvar 2) y 3)) ))(in(pvar 2) (rec (((pvar 1) x -8) (ori -34)) (((pvar 1) x 2) ((pvar 1) y -2)) )))(do(pvar 1)(hold))(do(pvar 2)(pos (rec (((pvar 2) x 20) ((pvar 2) y -3)) (((pvar 2) x 5) ((pvar 2) y 3)) )))))((20(and(bowner (pvar 1))(in(pvar 2) (rec (((pvar 1) x 3) (ori -34)) (((pvar 1) x 10) ((pvar 1) y 0)) )))(do(pvar 1)(pass (pvar 2)))))(succ (bowner (pvar 2))fail (bowner opp {0})else (bpos (arc (((pvar 1) x 0) ((pvar 1) y 0)) 10 20 0 360)))))tac",
        // 4
        R"tac((tactic((name "RightSideAttack")(pnum 2)(condition(and (bowner our {0})(bpos (rec (pt -10 34) (pt 40 20)))))(stagenum 2)(priority 0.8))((20(and(bowner (pvar 1))(ppos opp{0}0 1(rec (((pvar 1) x 0) ((pvar 1) y 2)) (((pvar 1) x 3) ((pvar 1) y -5)) ))(ppos opp{0}0 0(rec (((pvar 2) x 5) (ori 34)) (((pvar 2) x 0) ((pvar 2) y -3)) ))(in(pvar 2) (rec (((pvar 1) x -8) (ori 34)) (((pvar 1) x 2) ((pvar 1) y 2)) )))(do(pvar 1)(hold))(do(pvar 2)(pos (rec (((pvar 2) x 20) ((pvar 2) y -3)) (((pvar 2) x 5) ((pvar 2) y 3)) )))))((20(and(bowner (pvar 1))(in(pvar 2) (rec (((pvar 1) x 3) (ori 34)) (((pvar 1) x 10) ((pvar 1) y 0)) )))(do(pvar 1)(pass (pvar 2)))))(succ (bowner (pvar 2))fail (bowner opp {0})else (bpos (arc (((pvar 1) x 0) ((pvar 1) y 0)) 10 20 0 360)))))tac",
        // 5
        R"tac((tactic((name "AvoidGoalie")(pnum 1)(condition (and (bowner our {0})(bpos (rec (pt 38 -15) (pt 51.5 15)))))(stagenum 1)(priority 0.3))((3(and (bowner (pvar 1))(ppos opp {1} 1 1 (arc (pt ball) 0 3.5 0 360)))(dont (pvar 1) (hold))))tac"
        "\t"
        R"tac()(succ (false) fail (bowner opp {0})else (false))))tac",
        // 6
        R"tac(del(tactic((name "NoNearPass")(pnum 2)(condition(bowner our {0}))(stagenum 1)(priority 0.2))((5(and (bowner (pvar 1))(in (pvar 2)(arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 4 0 360)))(dont(pvar 1)(pass (pvar 2)))))(succ (bpos (arc (((pvar 1) x 0) ((pvar 1) y 0)) 10 20 0 360))fail (bowner opp {0})else (bowner (pvar 2)))))tac",
        // 7
        R"tac((tactic((name "GoRight")(pnum 1)(condition(and (bowner our {0})(bpos (rec (pt 32 -30) (pt 20 15)))(ppos our {0} 4 7 (rec (pt 32 -30) (pt 20 15)))(ppos our {0} 0 0 (rec (pt 32 15) (pt 20 34)))))(stagenum 1)(priority 0.6))((20(and(in (pvar 1) (rec (pt 32 -30) (pt 20 15)))(ppos our {0} 0 0 (rec ((ori 32) ((pvar 1) y 1)) (pt 20 34))))(do(pvar 1)(pos (((pvar 1) x 8) (ori 23))))))(succ (false)fail (bowner opp {0})else (ppos our {0} 1 10 (rec ((ori 32) ((pvar 1) y 1)) (pt 20 34))))))tac",
        // 8
        R"tac((tactic((name "GoLeft")(pnum 1)(condition(and (bowner our {0})(ppos our {0} 4 7 (rec (pt 32 30) (pt 20 -15)))(bpos (rec (pt 32 30) (pt 20 -15)))(ppos our {0} 0 0 (rec (pt 32 -15) (pt 20 -34)))))(stagenum 1)(priority 0.6))((20(and(in (pvar 1) (rec (pt 32 30) (pt 20 -15)))(ppos our {0} 0 0 (rec ((ori 32) ((pvar 1) y -1)) (pt 20 -34))))(do(pvar 1)(pos (((pvar 1) x 8) (ori -23))))))(succ (false)fail (bowner opp {0})else (ppos our {0} 1 10 (rec ((ori 32) ((pvar 1) y -1)) (pt 20 -34))))))tac",
        // 9
        R"tac((tactic((name "DefenceCenterLeft")(pnum 1)(condition(and (ppos opp {0} 1 1 (arc (pt ball) 0 4 0 360))(ppos our {0} 0 0 (arc (pt ball) 0 5 0 360))(bpos (rec (pt -32 -10) (pt -12 0) ))(ppos our {0} 1 1 (rec ((ball x -2) (ball y -8)) ((ball x -12) (ball y 0))))(ppos our {0} 1 1 (rec ((ball x -2) (ball y 0)) ((ball x -12) (ball y 8))))(ppos our {0} 0 0 (rec ((ball x 3) (ball y -8)) ((ball x -2) (ball y 8))))(ppos opp {0} 1 1 (rec ((ball x 4) (ball y -10)) ((ball x -12) (ball y 10))))))(stagenum 1)(priority 0.7))((20(in (pvar 1) (rec ((ball x -2) (ball y -8)) ((ball x -12) (ball y 0))))(do(pvar 1)(mark {0}))))(succ (ppos our {0} 1 10 (arc (pt ball) 0 3 0 360))fail (bpos (rec (pt -32 -15) (pt -51.5 15)))else (ppos opp {0} 0 0 (arc (pt ball) 0 6 0 360)))))tac",
        // 10
        R"tac((tactic((name "DefenceCenterRight")(pnum 1)(condition(and (ppos opp {0} 1 1 (arc (pt ball) 0 4 0 360))(ppos our {0} 0 0 (arc (pt ball) 0 5 0 360))(bpos (rec (pt -32 10) (pt -12 0) ))(ppos our {0} 1 1 (rec ((ball x -2) (ball y 8)) ((ball x -12) (ball y 0))))(ppos our {0} 1 1 (rec ((ball x -2) (ball y 0)) ((ball x -12) (ball y -8))))(ppos our {0} 0 0 (rec ((ball x 3) (ball y 8)) ((ball x -2) (ball y -8))))(ppos opp {0} 1 1 (rec ((ball x 4) (ball y 10)) ((ball x -12) (ball y -10))))))(stagenum 1)(priority 0.7))((20(in (pvar 1) (rec ((ball x -2) (ball y 8)) ((ball x -12) (ball y 0))))(do(pvar 1)(mark {0}))))(succ (ppos our {0} 1 10 (arc (pt ball) 0 3 0 360))fail (bpos (rec (pt -32 -15) (pt -51.5 15)))else (ppos opp {0} 0 0 (arc (pt ball) 0 6 0 360)))))tac",
        // 11
        R"tac((tactic((name "GetRidOfDefender")(pnum 1)(condition(ppos our {0} 0 10 (rec (pt 36 -20) (pt 51.5 20))))(stagenum 1)(priority 0.6))((4(and(in (pvar 1) (rec (pt 36 -20) (pt 51.5 20)))(not (bowner (pvar 1)))(in (pvar 1) (arc (((pvar 1) x 0.1) ((pvar 1) y 0.1)) 0 3 0 360))(ppos opp {0} 1 10 (arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 1.5 0 360)))(do(pvar 1)(pos (arc (((pvar 1) x 0) ((pvar 1) y 0)) 2 4 0 360)))))(succ (bowner (pvar 1))fail (bowner opp {0})else (false))))tac",
        // 12
        R"tac((tactic((name "GoLeftMiddle-ForBS")(pnum 1)(condition(and(ppos our {0} 3 5 (rec (pt 36 -20) (pt 51.5 20)))(ppos opp {0} 5 6 (rec (pt 36 -20) (pt 51.5 20)))(ppos our {0} 1 1 (rec (pt 37 -25) (pt 22 0)))(bowner our {0})))(stagenum 1)(priority 0.5))((15(and(in (pvar 1) (rec (pt 37 -25) (pt 22 0))))(do(pvar 1)(pos (pt 35 -7)))))(succ (in (pvar 1) (arc (pt 35 -7) 0 1 0 360))fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 13
        R"tac((tactic((name "GoRightMiddle-ForBS")(pnum 1)(condition(and(ppos our {0} 3 5 (rec (pt 36 -20) (pt 51.5 20)))(ppos opp {0} 5 6 (rec (pt 36 -20) (pt 51.5 20)))(ppos our {0} 1 1 (rec (pt 37 25) (pt 22 0)))(bowner our {0})))(stagenum 1)(priority 0.5))((15(and(in (pvar 1) (rec (pt 37 25) (pt 22 0))))(do(pvar 1)(pos (pt 35 7)))))(succ (in (pvar 1) (arc (pt 35 7) 0 1 0 360))fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 14
        R"tac((tactic((name "LeftWingProtect")(pnum 1)(condition(and(ppos our {0} 3 4 (rec (pt 36 -20) (pt 51.5 20)))(ppos our {0} 1 1 (rec (pt 35 -25) (pt 25 -5)))(bowner our {0})))(stagenum 1)(priority 0.3))((15(and(in (pvar 1) (rec (pt 36 -25) (pt 25 -5))))(do(pvar 1)(pos (pt 36 -20)))))(succ (in (pvar 1) (arc (pt 36 -20) 0 1 0 360))fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 15
        R"tac((tactic((name "RightWingProtect")(pnum 1)(condition(and(ppos our {0} 3 4 (rec (pt 36 -20) (pt 51.5 20)))(ppos our {0} 1 1 (rec (pt 35 25) (pt 25 5)))(bowner our {0})))(stagenum 1)(priority 0.3))((15(and(in (pvar 1) (rec (pt 36 25) (pt 25 5))))(do(pvar 1)(pos (pt 36 20)))))(succ (in (pvar 1) (arc (pt 36 20) 0 1 0 360))fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 16
        R"tac((tactic((name "RightInPenaltyArea")(pnum 1)(condition(and (not (bowner opp {0}))(ppos our {0} 1 1 (rec (pt 47 15) (pt 51.5 20)))(bpos (rec (pt 47 15) (pt 51.5 20)))(ppos our {0} 1 1 (rec (pt 36 14) (pt 42 20)))))(stagenum 1)(priority 0.6))((7(in (pvar 1) (rec (pt 36 14) (pt 42 20)))(do(pvar 1)(pos (arc (((pvar 1) x 2) ((pvar 1) y -5)) 2 4 0 360)))))(succ (false)fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 17
        R"tac((tactic((name "LeftInPenaltyArea")(pnum 1)(condition(and (not (bowner opp {0}))(ppos our {0} 1 1 (rec (pt 47 -15) (pt 51.5 --20)))(bpos (rec (pt 47 -15) (pt 51.5 -20)))(ppos our {0} 1 1 (rec (pt 36 -14) (pt 42 -20)))))(stagenum 1)(priority 0.6))((7(in (pvar 1) (rec (pt 36 -14) (pt 42 -20)))(do(pvar 1)(pos (arc (((pvar 1) x -2) ((pvar 1) y 5)) 2 4 0 360)))))(succ (false)fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 18
        R"tac((tactic((name "RightInPenaltyLine")(pnum 1)(condition(and (not (bowner opp {0}))(ppos our {0} 1 1 (rec (pt 47 15) (pt 51.5 20)))(bpos (rec (pt 36 14) (pt 42 20)))(ppos our {0} 1 1 (rec (pt 36 14) (pt 42 20)))))(stagenum 1)(priority 0.6))((7(in (pvar 1) (rec (pt 47 15) (pt 51.5 20)))(do(pvar 1)(pos (arc (((pvar 1) x -1) ((pvar 1) y -5)) 2 4 0 360)))))(succ (false)fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 19
        R"tac((tactic((name "LeftInPenaltyLine")(pnum 1)(condition(and (not (bowner opp {0}))(ppos our {0} 1 1 (rec (pt 47 -15) (pt 51.5 -20)))(bpos (rec (pt 36 -14) (pt 42 -20)))(ppos our {0} 1 1 (rec (pt 36 -14) (pt 42 -20)))))(stagenum 1)(priority 0.6))((7(in (pvar 1) (rec (pt 47 -15) (pt 51.5 -20)))(do(pvar 1)(pos (arc (((pvar 1) x 1) ((pvar 1) y 5)) 2 4 0 360)))))(succ (false)fail (bowner opp {0})else (bowner (pvar 1)))))tac",
        // 20
        R"tac((tactic ((name "CenterDribble")(pnum 3)(condition(and (bowner our {0})(bpos (rec (pt 37 -12) (pt 30 12)))(ppos our {0} 1 1 (rec ((ball x 2) (ball y -8)) ((ball x 10) (ball y -2)) ))(ppos our {0} 1 1 (rec ((ball x 2) (ball y 8)) ((ball x 10) (ball y 2)) ))(ppos opp {0} 1 1 (rec ((ball x 2) (ball y -8)) ((ball x 10) (ball y -2)) ))(ppos opp {0} 1 1 (rec ((ball x 2) (ball y 8)) ((ball x 10) (ball y 2)) ))(ppos opp {0} 0 0 (rec ((ball x 2) (ball y -2)) ((ball x 10) (ball y 2)) ))))(stagenum 1)(priority 0.6))((6(and (bowner (pvar 1))(in (pvar 2) (rec ((ball x 2) (ball y -8)) ((ball x 10) (ball y -2)) ))(in (pvar 3) (rec ((ball x 2) (ball y 8)) ((ball x 10) (ball y 2)) )))(do (pvar 2)(pos ( ((pvar 2) x 2) ((pvar 2) y -3) ) )) (do (pvar 3)(pos ( ((pvar 3) x 2) ((pvar 3) y 3) ) ))(do (pvar 1)(dribble (rec (((pvar 1) x 1) ((pvar 1) y -2)) (((pvar 1) x 8) ((pvar 1) y 2)) )))))(succ (false) fail (bowner opp {0}) else (ppos opp {0} 1 11 (arc (pt ball) 0 2 0 360)))))tac",
        // 21
        R"tac((tactic((name "LeftThroughPass")(pnum 2)(condition(and(bowner our {0})(bpos (rec (pt 20 -8) (pt 0 -32)) )(ppos our {0} 1 2 (rec (pt 8 -32) (pt 28 -7) ))))(stagenum 1)(priority 0.2))((15(and(bowner (pvar 1))(in (pvar 2) (rec (pt 8 -32) (pt 28 -7)) )(ppos opp {0} 0 0 (arc (((pvar 2) x 8) ((pvar 2) y 0)) 0 9 0 360)))(do (pvar 2)(pos (((pvar 2) x 8) ((pvar 2) y 0)) ))))(succ(false)fail(bowner opp {0})else(not (bowner our {0})))))tac",
        // 22
        R"tac((tactic((name "RightThroughPass")(pnum 2)(condition(and(bowner our {0})(bpos (rec (pt 20 8) (pt 0 32)) )(ppos our {0} 1 2 (rec (pt 8 32) (pt 28 7) ))))(stagenum 1)(priority 0.2))((15(and(bowner (pvar 1))(in (pvar 2) (rec (pt 8 32) (pt 28 7)) )(ppos opp {0} 0 0 (arc (((pvar 2) x 8) ((pvar 2) y 0)) 0 9 0 360)))(do (pvar 2)(pos (((pvar 2) x 8) ((pvar 2) y 0)) ))))(succ(false)fail(bowner opp {0})else(not (bowner our {0})))))tac",
        // 23
        R"tac((tactic((name "LeftTri")(pnum 3)(condition(and(bowner our {0})(bpos (rec (pt 52 -10) (pt 47 -24)) )(ppos our {0} 1 1 (rec (pt 47 -20) (pt 39 0) ))(ppos our {0} 1 1 (rec (pt 52 20)  (pt 38 0) ))(ppos our {0} 1 2 (rec (pt 24 -20) (pt 36 -10) ))))(stagenum 1)(priority 0.7))((15(and(in (pvar 1) (rec (pt 47 -20) (pt 37 0) ))(in (pvar 2) (rec (pt 52 20)  (pt 36 0) ))(in (pvar 3) (rec (pt 24 -20) (pt 36 0) )))(do (pvar 1)(pos (pt 47 -9)))(do (pvar 2)(pos (pt 45 4)))(do (pvar 3)(pos (pt 36 -13)))))(succ(false)fail(bowner opp {0})else(false))))tac",
        // 24
        R"tac((tactic((name "RightTri")(pnum 3)(condition(and(bowner our {0})(bpos (rec (pt 52 10) (pt 47 24)) )(ppos our {0} 1 1 (rec (pt 47 20) (pt 39 0) ))(ppos our {0} 1 1 (rec (pt 52 -20)  (pt 38 0) ))(ppos our {0} 1 2 (rec (pt 24 20) (pt 36 0) ))))(stagenum 1)(priority 0.7))((15(and(in (pvar 1) (rec (pt 47 20) (pt 37 0) ))(in (pvar 2) (rec (pt 52 -20)  (pt 36 10) ))(in (pvar 3) (rec (pt 24 20) (pt 36 0) )))(do (pvar 1)(pos (pt 47 9)))(do (pvar 2)(pos (pt 45 -4)))(do (pvar 3)(pos (pt 36 13)))))(succ(false)fail(bowner opp {0})else(false))))tac",
        // 25
        R"tac((tactic((name "LeftDribbleMid")(pnum 1)(condition (and (bowner our {0}) (bpos (rec (pt 41 -7) (pt 47 -20)) )(ppos our {0} 0 0 (rec (pt 41 -7) (pt 47 7) ))(ppos opp {0} 1 1 (rec (pt 41 -7) (pt 52 7) ))))(stagenum 1)(priority 0.1))((5(and(bowner (pvar 1))(ppos opp {0} 1 1 (rec ( ((pvar 1) x 0) ((pvar 1) y 0) ) (pt 52 7) )))(do (pvar 1)(dribble (pt 42 0) ))))(succ(false)fail(bowner opp {0})else(not (bowner our {0})))))tac",
        // 26
        R"tac((tactic((name "RightDribbleMid")(pnum 1)(condition (and (bowner our {0}) (bpos (rec (pt 41 7) (pt 47 20)) )(ppos our {0} 0 0 (rec (pt 41 7) (pt 47 -7) ))(ppos opp {0} 1 1 (rec (pt 41 7) (pt 52 -7) ))))(stagenum 1)(priority 0.1))((5(and(bowner (pvar 1))(ppos opp {0} 1 1 (rec ( ((pvar 1) x 0) ((pvar 1) y 0) ) (pt 52 -7) )))(do (pvar 1)(dribble (pt 42 0) ))))(succ(false)fail(bowner opp {0})else(not (bowner our {0})))))tac",
        // 27
        R"tac((tactic((name "LeftRibDefence1")(pnum 1)(condition(and (bowner opp {0})(bpos (rec (pt -35 -22) (pt -20 -8) ))(ppos our {0} 0 0 (arc (pt ball) 0 3 0 360))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))))(stagenum 1)(priority 0.6))((15(and(in (pvar 1) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(ppos opp {0} 0 0 (arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 3 0 360)))(do(pvar 1)(mark {0}))))(succ (bowner our {0})fail (false)else (false))))tac",
        // 28
        R"tac((tactic((name "RightRibDefence1")(pnum 1)(condition(and (bowner opp {0})(bpos (rec (pt -35 22) (pt -20 8) ))(ppos our {0} 0 0 (arc (pt ball) 0 3 0 360))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))))(stagenum 1)(priority 0.6))((15(and(in (pvar 1) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(ppos opp {0} 0 0 (arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 3 0 360)))(do(pvar 1)(mark {0}))))(succ (bowner our {0})fail (false)else (false))))tac",
        // 29
        R"tac((tactic((name "LeftRibDefence2")(pnum 2)(condition(and (bowner opp {0})(bpos (rec (pt -35 -22) (pt -20 -8) ))(ppos our {0} 0 0 (arc (pt ball) 0 3 0 360))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(ppos opp {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(ppos opp {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))))(stagenum 1)(priority 0.6))((20(and(in (pvar 1) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(in (pvar 2) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(ppos opp {0} 1 1 (arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 2 0 360))(ppos opp {0} 1 1 (arc (((pvar 2) x 0) ((pvar 1) y 0)) 0 2 0 360)))(do(pvar 2)(mark {0}))))(succ (bowner our {0})fail (false) else (false))))tac",
        // 30
        R"tac((tactic((name "RightRibDefence2")(pnum 2)(condition(and (bowner opp {0})(bpos (rec (pt -35 22) (pt -20 8) ))(ppos our {0} 0 0 (arc (pt ball) 0 3 0 360))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(ppos our {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(ppos opp {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(ppos opp {0} 1 2 (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))))(stagenum 1)(priority 0.6))((20(and(in (pvar 1) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y -8))))(in (pvar 2) (rec ((ball x 2) (ball y 0)) ((ball x -6) (ball y 8))))(ppos opp {0} 1 1 (arc (((pvar 1) x 0) ((pvar 1) y 0)) 0 2 0 360))(ppos opp {0} 1 1 (arc (((pvar 2) x 0) ((pvar 1) y 0)) 0 2 0 360)))(do(pvar 2)(mark {0}))))(succ (bowner our {0})fail (false) else (false))))tac",
        // 31
        R"tac(del(tactic((name "LeftDribbleRib")(pnum 1)(condition(and(bowner our {0})(bpos (rec (pt 10 -15) (pt 35 -30)) )(ppos opp {0} 0 0 (tri (pt ball) (pt 35 -7) (pt 46 -20)) )))(stagenum 1)(priority 0.3))((25(bowner (pvar 1))(do (pvar 1)(dribble (pt 41 -13) ))))(succ(false)fail(bowner opp {0})else (ppos opp {0} 1 3 (tri (pt ball) (pt 35 -7) (pt 46 -20)) ))))tac",
        // 32
        R"tac(del(tactic((name "RightDribbleRib")(pnum 1)(condition(and(bowner our {0})(bpos (rec (pt 10 15) (pt 35 30)) )(ppos opp {0} 0 0 (tri (pt ball) (pt 35 7) (pt 46 20)) )))(stagenum 1)(priority 0.3))((25(bowner (pvar 1))(do (pvar 1)(dribble (pt 41 13) ))))(succ(false)fail(bowner opp {0})else (ppos opp {0} 1 3 (tri (pt ball) (pt 35 7) (pt 46 20)) ))))tac",
        // 33
        R"tac((tactic((name "LeftTouchLine") (pnum 2)(condition (and (bowner our {0}) (bpos (rec (pt 52 -34) (pt 36 -24)))(ppos our {0} 1 1 (rec (pt 36 -20) (pt 23 -10) ))(ppos our {0} 1 1 (rec (pt 36 8)(pt 23 -10) ))))(stagenum 1)(priority 0.5))((15(and(in (pvar 1) (rec (pt 36 -20) (pt 23 -10) ))(in (pvar 2) (rec (pt 36 8)  (pt 23 -10) )))(do (pvar 1)(pos (pt 35 -13)))(do (pvar 2)(pos (pt 36 -3)))))(succ(false)fail(bowner opp {0})else(false))))tac",
        // 34
        R"tac((tactic((name "RightTouchLine")(pnum 2)(condition (and (bowner our {0}) (bpos (rec (pt 52  34) (pt 36 24)))(ppos our {0} 1 1 (rec (pt 36 20) (pt 23 10) ))(ppos our {0} 1 1 (rec (pt 36 -8)(pt 23 10) ))))(stagenum 1)(priority 0.5))((15(and(in (pvar 1) (rec (pt 36 20) (pt 23 10) ))(in (pvar 2) (rec (pt 36 -8)  (pt 23 10) )))(do (pvar 1)(pos (pt 35 13)))(do (pvar 2)(pos (pt 36 3)))))(succ(false)fail(bowner opp {0})else(false))))tac",
        // 35
        R"tac((tactic((name "LeftBar")(pnum 1)(condition(and(bowner our {0})(bpos (rec (pt 52 -8) (pt 47 -13)))(ppos our {0} 1 1 (rec (pt 32 -17) (pt 40 -8) ))))(stagenum 1)(priority 0.7))((10(in (pvar 1) (rec (pt 32 -17) (pt 40 -8) ))(do (pvar 1)(pos (pt 42 -3)))))(succ(false)fail(bowner opp {0})else(false))))tac",
        // 36
        R"tac((tactic((name "RightBar")(pnum 1)(condition(and(bowner our {0})(bpos (rec (pt 52 8) (pt 47 13)))(ppos our {0} 1 1 (rec (pt 32 17) (pt 40 8) ))))(stagenum 1)(priority 0.7))((10(in (pvar 1) (rec (pt 32 17) (pt 40 8) ))(do (pvar 1)(pos (pt 42 3)))))(succ(false)fail(bowner opp {0})else(false))))tac",
};

// Treats an absent condition as false, so a text without a success, failure or else clause never
// ends the tactic through that clause.
template <class T>
bool Holds(const T* cond)
{
    // The lookup is evaluated against the client context, with whatever player variables are bound
    // at that moment.
    return cond && rcc::clang::clientcontext.lookup(*cond);
}

}  // namespace

// ---- stage -----------------------------------------------------------------

long tTacticStage::checks = 0;

// Any early return leaves readable_ false. rule, cond and some action slots may already be set by
// then, but a tactic never uses a stage in that state.
tTacticStage::tTacticStage(const ruda::clang::TacticStage* stage)
{
    // A null stage, an empty token list or a null first token all give an unreadable stage. Tokens
    // after the first are never looked at.
    if (!stage || stage->getTokens().empty() || !stage->getTokens().front())
        return;
    ruda::util::TypeExtractor10<const ruda::clang::TokClear*, const ruda::clang::TokRule*> tt;
    stage->getTokens().front()->accept(tt);
    // A clear token, or any token that is not a rule, makes the stage unreadable.
    if (!tt.isTypeOf<const ruda::clang::TokRule*>())
        return;
    rule = tt.get<const ruda::clang::TokRule*>();
    cond = rule->getCond();
    // The stage is accepted only if every directive passes the checks below. A rule with no
    // directives is readable and leaves every action slot null.
    for (const ruda::clang::Dir* dir : rule->getDirs()) {
        if (!dir)
            return;
        ruda::util::TypeExtractor10<const ruda::clang::DirComm*, const ruda::clang::DirCommP*,
                                    const ruda::clang::DirNamed*>
            dt;
        dir->accept(dt);
        // Only a directive on one player qualifies; a plain or a named directive makes the stage
        // unreadable.
        if (!dt.isTypeOf<const ruda::clang::DirCommP*>())
            return;
        const ruda::clang::DirCommP* d = dt.get<const ruda::clang::DirCommP*>();
        // A directive for a named player, not a role, has no slot here.
        if (!d->getPlayer().isVar())
            return;
        const int var = d->getPlayer().getPlayer();
        // Variables outside 1 to kVariables would index past the slot arrays, so they are rejected
        // rather than stored.
        if (var < 1 || var > kVariables)
            return;
        // Only the first action of a directive is kept. A later directive on the same variable
        // overwrites an earlier one, and a directive without actions leaves a null slot, so that
        // role gets the default action.
        actions[var] = d->getActions().empty() ? nullptr : d->getActions().front();
        // Records whether the directive was "do" or "dont". ContinueRun uses this to turn the
        // action into its negated kind.
        positive[var] = d->isPositive();
    }
    // ttl and readable_ are set only after every directive has passed, so an unreadable stage
    // keeps ttl 0.
    ttl = rule->getTTL();
    readable_ = true;
}

bool tTacticStage::CheckStage() const
{
    // Counts every evaluation, including those whose condition is null or false.
    ++checks;
    // A stage without a condition never holds, so such a stage is never entered through
    // CheckStage.
    return Holds(cond);
}

// ---- tactic ----------------------------------------------------------------

tTactic::tTactic(const std::string& text)
{
    // Init runs only here, once per tactic. A failure leaves the tactic disabled for the life of
    // the manager, with stage_num 0 and all condition pointers null.
    enabled = Init(text);
}

bool tTactic::Init(const std::string& text)
{
    // The parsed message is owned by the builder member. msg and every condition pointer read
    // below point into it and stay valid as long as this tactic lives.
    ruda::clang::Parser parser(builder);
    // A non-zero return from parse is taken as failure. A parse that builds no message fails as
    // well.
    if (parser.parse(text.c_str()) != 0 || !builder.getMsg())
        return false;
    ruda::clang::Msg::ConstTypeExtractor mt;
    builder.getMsg()->accept(mt);
    // Only a tactic message is accepted; any other kind of coach message leaves the tactic
    // disabled.
    if (!mt.isTypeOf<const ruda::clang::TacticMsg*>())
        return false;
    msg = mt.get<const ruda::clang::TacticMsg*>();
    head = msg->gethead();
    // ReadHead must run first, because ReadStages compares the stage count with the stagenum read
    // from the head. If ReadHead fails, ReadStages is not called.
    if (!ReadHead() || !ReadStages()) {
        // Disabled: no stages, whatever the head declared.
        stage_num = 0;
        return false;
    }
    // The result conditions are read only when head and stages are valid. A disabled tactic
    // therefore keeps null succ, fail and else conditions.
    result = msg->getresult();
    succ_cond = result.getsucc();
    fail_cond = result.getfail();
    else_cond = result.getelse();
    return true;
}

bool tTactic::ReadHead()
{
    bool has_cond = false;
    bool has_pnum = false;
    // Infos are read in text order, so a repeated entry overwrites the earlier value. Info kinds
    // not listed below are ignored.
    for (const ruda::clang::TacticInfo* info : head.getinfos()) {
        // A null info rejects the whole head.
        if (!info)
            return false;
        ruda::clang::TacticInfo::ConstTypeExtractor it;
        info->accept(it);
        const rcc::clang::ClientTacticInfo& reader = rcc::clang::clienttacticinfo;
        if (it.isTypeOf<const ruda::clang::TacInfoCond*>()) {
            start_cond = reader.getValue(*it.get<const ruda::clang::TacInfoCond*>());
            has_cond = true;
        } else if (it.isTypeOf<const ruda::clang::TacInfoName*>()) {
            name = reader.getValue(*it.get<const ruda::clang::TacInfoName*>());
        } else if (it.isTypeOf<const ruda::clang::TacInfoPNum*>()) {
            pnum = reader.getValue(*it.get<const ruda::clang::TacInfoPNum*>());
            has_pnum = true;
        } else if (it.isTypeOf<const ruda::clang::TacInfoPriority*>()) {
            priority = reader.getValue(*it.get<const ruda::clang::TacInfoPriority*>());
        } else if (it.isTypeOf<const ruda::clang::TacInfoStage*>()) {
            // If the head has no stagenum, stage_num stays 0. ReadStages then rejects the tactic,
            // because at least one stage is required.
            stage_num = reader.getValue(*it.get<const ruda::clang::TacInfoStage*>());
        }
    }
    // Only a start condition and a player count are required. Name, priority and stagenum may be
    // missing here; a missing stagenum is caught by ReadStages.
    return has_cond && has_pnum;
}

bool tTactic::ReadStages()
{
    // Keeps the head's stage count, then clears stage_num, so that every failure path leaves the
    // tactic with no stages.
    const int declared = stage_num;
    stage_num = 0;
    int k = 0;
    // Slots are filled from 1, so k ends as the index of the last stage built, or as kMaxStages +
    // 1 when the text has too many.
    for (const ruda::clang::TacticStage* s : msg->getStages()) {
        // A sixth stage is never built. k is left at kMaxStages + 1 as the marker for too many
        // stages.
        if (++k > kMaxStages)
            break;
        stages[k] = std::make_unique<tTacticStage>(s);
        // Stops at the first unreadable stage and leaves k pointing at it for the test below.
        if (!stages[k]->readable())
            break;
    }
    // The order of the tests matters. k == 0 is tested before stages[k] because slot 0 is empty,
    // and k > kMaxStages is tested before stages[k] because that index is past the array. For
    // example, a head with stagenum 2 and a text with one readable stage gives k = 1, and the
    // tactic is rejected.
    if (k == 0 || k > kMaxStages || !stages[k]->readable() || k != declared) {
        // Frees any stages already built, so a rejected tactic holds no stage objects.
        for (std::unique_ptr<tTacticStage>& s : stages)
            s.reset();
        return false;
    }
    stage_num = k;
    return true;
}

void tTactic::LogStart() const
{
    // The name is logged with the double quotes it has in the text.
    Log::rec.LogAction(kTacticStageChannel, "%s", name.c_str());
    Log::rec.LogAction(kTacticStageChannel, "Set Stage 1");
}

bool tTactic::TryBinding()
{
    // Only variables 1 to pnum are set; higher variables keep whatever a previous binding left
    // there.
    for (int v = 1; v <= pnum; ++v)
        rcc::clang::clientplayer.SetVar(v, pvar_unum[v]);
    // The bindings are not undone when the first stage fails; they stay until the next call to
    // SetVar.
    return stages[1]->CheckStage();
}

bool tTactic::CheckStart()
{
    // The start condition is evaluated before any variable is bound.
    if (!enabled || !Holds(start_cond))
        return false;
    const int me = Agent::MyNumber;
    // A one-variable tactic has a single candidate: this player as variable 1.
    if (pnum == 1) {
        pvar_unum[1] = me;
        my_pvar = 1;
        if (!TryBinding())
            return false;
        // stage_cycles 0 makes the next ContinueRun build the first stage's action.
        stage = 1;
        stage_cycles = 0;
        LogStart();
        return true;
    }
    // pnum 0, a negative pnum or one above kVariables cannot be bound, so the tactic never starts.
    if (pnum < 2 || pnum > tTacticStage::kVariables)
        return false;
    // The candidates in counting order, variable 1 outermost; digit v runs
    // over the partner numbers.
    std::array<int, tTacticStage::kVariables + 1> digits{};
    // Every digit starts at kFirstPartner, so the first candidate is all 2s.
    for (int v = 1; v <= pnum; ++v)
        digits[v] = kFirstPartner;
    // Works like an odometer, with the last variable moving fastest. For pnum 2 and this player
    // number 5, the order is (2,2), (2,3), (2,4), then (2,5). (2,5) is the first candidate tried,
    // with my_pvar 2. (5,5) is always skipped. All 10 to the power pnum combinations are looked at
    // before the tactic gives up.
    for (;;) {
        int mine = 0;
        int own = 0;
        for (int v = 1; v <= pnum; ++v) {
            if (digits[v] == me) {
                ++own;
                mine = v;
            }
        }
        // A candidate qualifies only if this player fills exactly one role. A player numbered
        // outside 2 to 11 never qualifies, so such a player never starts a multi-variable tactic.
        if (own == 1) {
            for (int v = 1; v <= pnum; ++v)
                pvar_unum[v] = digits[v];
            my_pvar = mine;
            // The first qualifying candidate whose first-stage condition holds wins. Later
            // candidates are not tried.
            if (TryBinding()) {
                stage = 1;
                stage_cycles = 0;
                LogStart();
                // Logs each variable's number after the start lines.
                for (int v = 1; v <= pnum; ++v)
                    Log::rec.LogAction(kTacticStageChannel, "Pvar%d: No.%d", v, pvar_unum[v]);
                return true;
            }
        }
        // Advances the odometer: trailing digits at kLastPartner wrap to kFirstPartner, and the
        // carry moves one variable to the left.
        int v = pnum;
        while (v >= 1 && digits[v] == kLastPartner) {
            digits[v] = kFirstPartner;
            --v;
        }
        // A carry past variable 1 means every combination has been tried.
        if (v < 1)
            return false;
        ++digits[v];
    }
}

bool tTactic::ContinueRun()
{
    // Stage 0 means the tactic was never started, and a disabled tactic has stage_num 0. In both
    // cases the step ends at once.
    if (stage < 1 || stage > stage_num)
        return false;
    // Moves on by at most one stage per call, and only when the next stage's condition holds. The
    // stage's own condition is not asked again while it runs.
    if (stage < stage_num && stages[stage + 1]->CheckStage()) {
        ++stage;
        // Resetting stage_cycles makes the new stage's action be built in this same call.
        stage_cycles = 0;
    }
    // The result conditions are tested in the order success, failure, else, after any stage
    // change. The first one that holds ends the tactic; the else condition ends it without a log
    // line.
    if (Holds(succ_cond)) {
        Log::rec.LogAction(kTacticStageChannel, "SUCC");
        return false;
    }
    if (Holds(fail_cond)) {
        Log::rec.LogAction(kTacticStageChannel, "FAIL");
        return false;
    }
    if (Holds(else_cond))
        return false;
    const tTacticStage& current = *stages[stage];
    // ttl bounds the cycles spent in the current stage. With ttl 15, cycles 1 to 15 continue and
    // the 16th ends the whole tactic, not just the stage. A stage with ttl 0 ends the tactic on
    // its first cycle.
    if (++stage_cycles > current.ttl)
        return false;
    // The action is built only at the first cycle of a stage. Later cycles hand out the same
    // object, so its address stays stable for the manager.
    if (stage_cycles == 1) {
        // The bounds test keeps the slot index inside the array even if my_pvar was never set.
        const ruda::clang::Action* act = my_pvar >= 1 && my_pvar <= tTacticStage::kVariables
                                             ? current.actions[my_pvar]
                                             : nullptr;
        if (act) {
            // Replacing action frees the previous object. This is why Run reads t.action again
            // after every step that returns true.
            action = rcc::clang::clientaction.doAction(*act);
            // A "dont" directive moves a kind in the range TA_Shoot to TA_Position by the distance
            // from TA_Shoot to TA_NoShoot; TA_Shoot, for example, becomes TA_NoShoot. Kinds
            // outside that range are handed out unchanged.
            if (!current.positive[my_pvar] && action->kind >= TA_Shoot &&
                action->kind <= TA_Position)
                action->kind += TA_NoShoot - TA_Shoot;
        } else {
            // A role without an action gets a default-constructed action, of the same kind as the
            // manager's default.
            action = std::make_unique<tTacticAction>();
        }
    }
    return true;
}

// ---- manager ---------------------------------------------------------------

tTacticManager::tTacticManager()
{
    // Tactic k is built from text k - 1, so slot 0 stays empty. Texts that fail to parse still get
    // a tactic object, which is disabled.
    for (int k = 1; k <= num_tactics; ++k)
        tactics[k] = std::make_unique<tTactic>(kTexts[k - 1]);
    default_action = std::make_unique<tTacticAction>();
    // Points at the default from the start, so current_action is never null.
    current_action = default_action.get();
}

const char* tTacticManager::BuiltinText(int k)
{
    // Maps the 1-based tactic number onto the 0-based table, and returns null for 0, for negative
    // values and for numbers past kTactics.
    return k >= 1 && k <= kTactics ? kTexts[k - 1] : nullptr;
}

int tTacticManager::Run()
{
    // Outside play on, the running tactic is dropped. The next play-on cycle starts again with a
    // fresh search.
    if (wm::situation.PlayMode != TeamPlayMode::kPlayOn) {
        running_index = 0;
        current_action = default_action.get();
        return 0;
    }
    if (running_index > 0) {
        tTactic& t = *tactics[running_index];
        // The running tactic is stepped before any other is tried, so a tactic that has started
        // keeps priority over the whole table until it ends.
        if (t.ContinueRun()) {
            // Read again each cycle, because ContinueRun may have replaced the action object.
            current_action = t.action.get();
            Log::rec.LogAction(kTacticStageChannel, "Continue Action");
            return 1;
        }
        t.running = false;
        // When the running tactic ends, the search below runs in the same cycle and may restart
        // that same tactic if its start condition holds.
        running_index = 0;
    }
    // Tactics are tried in table order, and the first one that both starts and survives its first
    // step wins.
    for (int k = 1; k <= num_tactics; ++k) {
        tTactic& t = *tactics[k];
        if (!t.enabled || !t.CheckStart())
            continue;
        // A tactic can start and still end in its first step, for example when its success
        // condition already holds. The search then goes on to the next tactic.
        t.running = t.ContinueRun();
        if (t.running) {
            running_index = k;
            current_action = t.action.get();
            Log::rec.LogAction(kTacticStageChannel, "New Action");
            return 1;
        }
    }
    // No tactic runs this cycle, so this player gets the default action and the caller gets 0.
    current_action = default_action.get();
    return 0;
}
