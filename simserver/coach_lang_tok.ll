/* The coach-language scanner. Longest match; among texts of the same length
   the rule written first wins, so every fixed word stands before the
   variable pattern and every token before the error rule. */

%option c++ noyywrap
%option prefix="RudaCLang"
%option yyclass="RudaCLangLexer"
%option 8bit nodefault warn
%option never-interactive full

%{
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "simserver/coach_lang_par.tab.hpp"
#include "simserver/coach_lang_tok.h"

namespace {

// Decimal value of an integer text with its sign; saturates at the limits
// of int.
int toInt(const char* text)
{
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Decimal value of a real text with its sign; false for a text beyond the
// range of double (1E400), which no message can carry: no printer writes an
// infinity that the language could read back.
bool toReal(const char* text, double& value)
{
    value = std::strtod(text, nullptr);
    return std::isfinite(value);
}

}  // namespace

using ruda::util::ArithOp;
using ruda::util::CompOp;
namespace cl = ruda::clang;
%}

DIGIT   [0-9]
SIGN    [+-]
STRCHAR [ ()*+\-./0-9<>?A-Za-z_]

%%

"("                   return RUDA_CLANG_LP;
")"                   return RUDA_CLANG_RP;
"{"                   return RUDA_CLANG_LB;
"}"                   return RUDA_CLANG_RB;
"say"                 return RUDA_CLANG_SAY;
"hear"                return RUDA_CLANG_HEAR;
"meta"                return RUDA_CLANG_META;
"freeform"            return RUDA_CLANG_FREEFORM;
"unsupported_clang"   return RUDA_CLANG_UNSUPPORTED_CLANG;
"info"                return RUDA_CLANG_INFO;
"advice"              return RUDA_CLANG_ADVICE;
"define"              return RUDA_CLANG_DEFINE;
"definec"             return RUDA_CLANG_DEFINEC;
"defined"             return RUDA_CLANG_DEFINED;
"definer"             return RUDA_CLANG_DEFINER;
"definea"             return RUDA_CLANG_DEFINEA;
"ver"                 return RUDA_CLANG_VER;
"null"                return RUDA_CLANG_NULL;
"quad"                return RUDA_CLANG_QUAD;
"arc"                 return RUDA_CLANG_ARC;
"pt"                  return RUDA_CLANG_PT;
"reg"                 return RUDA_CLANG_REG;
"tri"                 return RUDA_CLANG_TRI;
"rec"                 return RUDA_CLANG_REC;
"ball"                return RUDA_CLANG_BALL;
"pos"                 return RUDA_CLANG_POS;
"home"                return RUDA_CLANG_HOME;
"bto"                 return RUDA_CLANG_BTO;
"mark"                return RUDA_CLANG_MARK;
"markl"               return RUDA_CLANG_MARKL;
"oline"               return RUDA_CLANG_OLINE;
"htype"               return RUDA_CLANG_HTYPE;
"clear"               return RUDA_CLANG_CLEAR;
"true"                return RUDA_CLANG_TRUE;
"false"               return RUDA_CLANG_FALSE;
"ppos"                return RUDA_CLANG_PPOS;
"bpos"                return RUDA_CLANG_BPOS;
"bowner"              return RUDA_CLANG_BOWNER;
"and"                 return RUDA_CLANG_AND;
"or"                  return RUDA_CLANG_OR;
"not"                 return RUDA_CLANG_NOT;
"playm"               return RUDA_CLANG_PLAYM;
"time"                return RUDA_CLANG_TIME;
"opp_goals"           return RUDA_CLANG_OPP_GOALS;
"our_goals"           return RUDA_CLANG_OUR_GOALS;
"goal_diff"           return RUDA_CLANG_GOAL_DIFF;
"unum"                return RUDA_CLANG_UNUM;
"pass"                return RUDA_CLANG_PASS;
"dribble"             return RUDA_CLANG_DRIBBLE;
"shoot"               return RUDA_CLANG_SHOOT;
"hold"                return RUDA_CLANG_HOLD;
"intercept"           return RUDA_CLANG_INTERCEPT;
"tackle"              return RUDA_CLANG_TACKLE;
"rule"                return RUDA_CLANG_RULE;
"all"                 return RUDA_CLANG_ALL;
"delete"              return RUDA_CLANG_DELETE;
"definerule"          return RUDA_CLANG_DEFINERULE;
"model"               return RUDA_CLANG_MODEL;
"direc"               return RUDA_CLANG_DIREC;
"isin"                return RUDA_CLANG_ISIN;
"offside"             return RUDA_CLANG_OFFSIDE;
"wait"                return RUDA_CLANG_WAIT;
"seq"                 return RUDA_CLANG_SEQ;
"cho"                 return RUDA_CLANG_CHO;
"line"                return RUDA_CLANG_LINE;
"any"                 return RUDA_CLANG_ANY;
"center"              return RUDA_CLANG_CENTER;
"side"                return RUDA_CLANG_SIDE;
"in"                  return RUDA_CLANG_IN;
"sta"                 return RUDA_CLANG_STA;
"goal"                return RUDA_CLANG_GOAL;
"ori"                 return RUDA_CLANG_ORI;
"tactic"              return RUDA_CLANG_TACTIC;
"name"                return RUDA_CLANG_NAME;
"pnum"                return RUDA_CLANG_PNUM;
"pl"                  return RUDA_CLANG_PL;
"pvar"                return RUDA_CLANG_PVAR;
"condition"           return RUDA_CLANG_CONDITION;
"stagenum"            return RUDA_CLANG_STAGENUM;
"priority"            return RUDA_CLANG_PRIORITY;
"succ"                return RUDA_CLANG_SUCC;
"fail"                return RUDA_CLANG_FAIL;
"else"                return RUDA_CLANG_ELSE;
"online_coach_left"   { *M_lexed_val = 1; return RUDA_CLANG_COACH_SIDE; }
"online_coach_right"  { *M_lexed_val = -1; return RUDA_CLANG_COACH_SIDE; }
"p"                   { *M_lexed_val = cl::Pass; return RUDA_CLANG_BMOVE_TOKEN; }
"d"                   { *M_lexed_val = cl::Dribble; return RUDA_CLANG_BMOVE_TOKEN; }
"c"                   { *M_lexed_val = cl::Clear; return RUDA_CLANG_BMOVE_TOKEN; }
"s"                   { *M_lexed_val = cl::Score; return RUDA_CLANG_BMOVE_TOKEN; }
"do"                  { *M_lexed_val = true; return RUDA_CLANG_DO_DONT; }
"dont"                { *M_lexed_val = false; return RUDA_CLANG_DO_DONT; }
"our"                 { *M_lexed_val = true; return RUDA_CLANG_TEAM; }
"opp"                 { *M_lexed_val = false; return RUDA_CLANG_TEAM; }
"bko"                 { *M_lexed_val = cl::BeforeKickOff; return RUDA_CLANG_PLAY_MODE; }
"time_over"           { *M_lexed_val = cl::TimeOver; return RUDA_CLANG_PLAY_MODE; }
"play_on"             { *M_lexed_val = cl::PlayOn; return RUDA_CLANG_PLAY_MODE; }
"ko_our"              { *M_lexed_val = cl::KickOff_Our; return RUDA_CLANG_PLAY_MODE; }
"ko_opp"              { *M_lexed_val = cl::KickOff_Opp; return RUDA_CLANG_PLAY_MODE; }
"ki_our"              { *M_lexed_val = cl::KickIn_Our; return RUDA_CLANG_PLAY_MODE; }
"ki_opp"              { *M_lexed_val = cl::KickIn_Opp; return RUDA_CLANG_PLAY_MODE; }
"fk_our"              { *M_lexed_val = cl::FreeKick_Our; return RUDA_CLANG_PLAY_MODE; }
"fk_opp"              { *M_lexed_val = cl::FreeKick_Opp; return RUDA_CLANG_PLAY_MODE; }
"ck_our"              { *M_lexed_val = cl::CornerKick_Our; return RUDA_CLANG_PLAY_MODE; }
"ck_opp"              { *M_lexed_val = cl::CornerKick_Opp; return RUDA_CLANG_PLAY_MODE; }
"gk_our"              { *M_lexed_val = cl::GoalKick_Our; return RUDA_CLANG_PLAY_MODE; }
"gk_opp"              { *M_lexed_val = cl::GoalKick_Opp; return RUDA_CLANG_PLAY_MODE; }
"gc_our"              { *M_lexed_val = cl::GoalieCatch_Our; return RUDA_CLANG_PLAY_MODE; }
"gc_opp"              { *M_lexed_val = cl::GoalieCatch_Opp; return RUDA_CLANG_PLAY_MODE; }
"ag_our"              { *M_lexed_val = cl::AfterGoal_Our; return RUDA_CLANG_PLAY_MODE; }
"ag_opp"              { *M_lexed_val = cl::AfterGoal_Opp; return RUDA_CLANG_PLAY_MODE; }
"on"                  { *M_lexed_val = true; return RUDA_CLANG_ON_OFF; }
"off"                 { *M_lexed_val = false; return RUDA_CLANG_ON_OFF; }
"x"                   { *M_lexed_val = true; return RUDA_CLANG_XY; }
"y"                   { *M_lexed_val = false; return RUDA_CLANG_XY; }
"GK"                  { *M_lexed_val = cl::pt_GK; return RUDA_CLANG_PLAYER_TYPE; }
"SW"                  { *M_lexed_val = cl::pt_SW; return RUDA_CLANG_PLAYER_TYPE; }
"DC"                  { *M_lexed_val = cl::pt_DC; return RUDA_CLANG_PLAYER_TYPE; }
"DL"                  { *M_lexed_val = cl::pt_DL; return RUDA_CLANG_PLAYER_TYPE; }
"DR"                  { *M_lexed_val = cl::pt_DR; return RUDA_CLANG_PLAYER_TYPE; }
"DMC"                 { *M_lexed_val = cl::pt_DMC; return RUDA_CLANG_PLAYER_TYPE; }
"DML"                 { *M_lexed_val = cl::pt_DML; return RUDA_CLANG_PLAYER_TYPE; }
"DMR"                 { *M_lexed_val = cl::pt_DMR; return RUDA_CLANG_PLAYER_TYPE; }
"MC"                  { *M_lexed_val = cl::pt_MC; return RUDA_CLANG_PLAYER_TYPE; }
"ML"                  { *M_lexed_val = cl::pt_ML; return RUDA_CLANG_PLAYER_TYPE; }
"MR"                  { *M_lexed_val = cl::pt_MR; return RUDA_CLANG_PLAYER_TYPE; }
"AMC"                 { *M_lexed_val = cl::pt_AMC; return RUDA_CLANG_PLAYER_TYPE; }
"AML"                 { *M_lexed_val = cl::pt_AML; return RUDA_CLANG_PLAYER_TYPE; }
"AMR"                 { *M_lexed_val = cl::pt_AMR; return RUDA_CLANG_PLAYER_TYPE; }
"FC"                  { *M_lexed_val = cl::pt_FC; return RUDA_CLANG_PLAYER_TYPE; }
"FL"                  { *M_lexed_val = cl::pt_FL; return RUDA_CLANG_PLAYER_TYPE; }
"FR"                  { *M_lexed_val = cl::pt_FR; return RUDA_CLANG_PLAYER_TYPE; }
"SC"                  { *M_lexed_val = cl::pt_SC; return RUDA_CLANG_PLAYER_TYPE; }
"<"                   { *M_lexed_val = &CompOp::less(); return RUDA_CLANG_LESS; }
"<="                  { *M_lexed_val = &CompOp::lessEqual(); return RUDA_CLANG_LESS_EQUAL; }
"=="                  { *M_lexed_val = &CompOp::equal(); return RUDA_CLANG_EQUAL; }
"!="                  { *M_lexed_val = &CompOp::notEqual(); return RUDA_CLANG_NOT_EQUAL; }
">="                  { *M_lexed_val = &CompOp::greaterEqual(); return RUDA_CLANG_GREATER_EQUAL; }
">"                   { *M_lexed_val = &CompOp::greater(); return RUDA_CLANG_GREATER; }
"+"                   { *M_lexed_val = &ArithOp::plus(); return RUDA_CLANG_PLUS; }
"-"                   { *M_lexed_val = &ArithOp::minus(); return RUDA_CLANG_MINUS; }
"*"                   { *M_lexed_val = &ArithOp::mult(); return RUDA_CLANG_MULT; }
"/"                   { *M_lexed_val = &ArithOp::div(); return RUDA_CLANG_DIV; }
[ \t\n]+              /* white space separates tokens */
{SIGN}?{DIGIT}+       { *M_lexed_val = toInt(yytext); return RUDA_CLANG_INT; }
{SIGN}?{DIGIT}*"."{DIGIT}+ |
{SIGN}?({DIGIT}*".")?{DIGIT}+[eE]{SIGN}?{DIGIT}+ {
                        double value = 0.0;
                        if (!toReal(yytext, value)) {
                            return RUDA_CLANG_ERROR;
                        }
                        *M_lexed_val = value;
                        return RUDA_CLANG_REAL; }
\"{STRCHAR}+\"        { *M_lexed_val = std::string(yytext, yyleng); return RUDA_CLANG_STR; }
[A-Zabe-oq-rt-z_][A-Za-z0-9_]* {
                        *M_lexed_val = std::string(yytext, yyleng); return RUDA_CLANG_VAR; }
.                     return RUDA_CLANG_ERROR;

%%

RudaCLangLexer::RudaCLangLexer() : RudaCLangFlexLexer(nullptr, nullptr), M_lexed_val(nullptr) {}

int RudaCLangLexer::lex(Holder& value)
{
    M_lexed_val = &value;
    return yylex();
}
