#pragma once

#include <functional>
#include <vector>

#include "coach/matchlog.h"

// Fuzzy membership functions. Each writes its value for x into out when count equals
// its number of parameters and leaves out untouched otherwise. Single precision.
namespace math {

enum FUNC_TYPE {
    TRIMF = 1,
    TRAPMF = 2,
    GAUSSMF = 3,
    GAUSS2MF = 4,
    GBELLMF = 5,
    SIGMF = 6,
    DSIGMF = 7,
    PSIGMF = 8,
    ZMF = 9,
    PIMF = 10,
    SMF = 11,
    LMF = 12,
    CMF = 13,
};

void trimf(float x, float& out, int count, const float* p);
void trapmf(float x, float& out, int count, const float* p);
void gaussmf(float x, float& out, int count, const float* p);
void gauss2mf(float x, float& out, int count, const float* p);
void gbellmf(float x, float& out, int count, const float* p);
void sigmf(float x, float& out, int count, const float* p);
void dsigmf(float x, float& out, int count, const float* p);
void psigmf(float x, float& out, int count, const float* p);
void zmf(float x, float& out, int count, const float* p);
void pimf(float x, float& out, int count, const float* p);
void smf(float x, float& out, int count, const float* p);
void lmf(float x, float& out, int count, const float* p);
void cmf(float x, float& out, int count, const float* p);

// One membership function of the family with its parameters.
class MathFunc {
public:
    static constexpr int MaxParams = 5;

    // The parameter count follows the type; a type outside the family keeps the old count.
    void Set_func(int func_type);
    // 0 for a type outside the family.
    float GetMembership(float x) const;

    int type = 0;
    int count = 0;
    float params[MaxParams] = {};
};

// Weights and membership functions, index by index.
class WeightedFunc {
public:
    std::vector<float> weights;
    std::vector<MathFunc> funcs;
};

}  // namespace math

namespace rcc {

// Bit i set: type i is not to be chosen. Types beyond its size count as clear.
using TypeMask = std::vector<bool>;

// Scores a player type for one role: a weighted sum of membership values of a few
// factors of the type, each within its bounds.
class HtypeEvaluator : public math::WeightedFunc {
public:
    enum Factor {
        TopSpeed = 0,
        Spurt = 1,
        StaminaAtFullSpeed = 2,
        KickArea = 3,
        KickPrecision = 4,
        Turning = 5,
        StaminaRecovery = 6,
    };

    // A new factor gets the membership sigmf(x; 10, 0); for one already present only
    // its weight and bounds are replaced.
    void AddFactor(int factor, float weight, float lower, float upper);
    // The factor's position, -1 when absent.
    int FindFactor(int factor) const;
    // Sets p0 of a present factor's membership function.
    void SetSlope(int factor, float slope);
    // A factor of a type, relative to type 0 (the default type) and the server's
    // parameters; 0 for an unknown factor or where a divisor is 0.
    static float Getfactor(int factor, const MatchInf::player_type& pt);
    // -1 when a factor is outside its bounds (or not a number).
    float Evaluate(const MatchInf::player_type& pt) const;
    // The best type above 0 among those not masked, the lower number on a tie; 0 when
    // none evaluates above 0.
    int SelectType(const std::vector<MatchInf::player_type>& types, const TypeMask& mask) const;

    std::vector<float> upper;
    std::vector<float> lower;
    std::vector<int> factors;
};

extern HtypeEvaluator htype_fast;
extern HtypeEvaluator htype_fast_stamina;
extern HtypeEvaluator htype_spurt;
extern HtypeEvaluator htype_spurt_stamina;
extern HtypeEvaluator htype_controller;

// Gives the five role evaluators their factors.
void InitHtypeEvaluator();

// The choice of the own players' types among MatchInf::playertypes: writes the table of
// the types to the command log, then calls change(unum, type)
// for every change in the order the commands go out. Number 1 is never changed; no type goes to
// more players than pt_max allows: a role whose type has reached it takes its evaluator's next
// choice, and a type so excluded stays excluded for the roles after it.
void ChoosePlayerTypes(int pt_max, const std::function<void(int unum, int type)>& change);

}  // namespace rcc
