/*
 * Keeps the set of ball-move tokens as bits of one word: Pass through Score map to bits 0 to 3,
 * and add, remove and membership ignore any other token. print walks the tokens in order and
 * writes each member's letter from TOKEN_STRINGS.
 */
#include "simserver/ballmove.h"

namespace ruda {
namespace clang {

const char* const BallMove::TOKEN_STRINGS[6] = {"NONE", "p", "d", "c", "s", "ALL"};

namespace {
bool inSet(const BallMoveToken& token)
{
    return token >= Pass && static_cast<unsigned int>(token) <= BallMove::TOKEN_MAX;
}

// Token 1 takes bit 0, so Dribble (2) gives 1<<1 = 2 and Score (4) gives 8; callers test inSet
// first, since None (0) would shift out of range.
std::uint32_t bitOf(const BallMoveToken& token)
{
    return std::uint32_t(1) << (static_cast<unsigned int>(token) - 1);
}
}  // namespace

void BallMove::addToken(const BallMoveToken& token)
{
    if (inSet(token)) {
        M_entries |= bitOf(token);
    }
}

void BallMove::removeToken(const BallMoveToken& token)
{
    if (inSet(token)) {
        M_entries &= ~bitOf(token);
    }
}

bool BallMove::isMember(const BallMoveToken& token) const
{
    return inSet(token) && (M_entries & bitOf(token)) != 0;
}

std::ostream& BallMove::print(std::ostream& out) const
{
    out << "{";
    for (unsigned int t = Pass; t <= TOKEN_MAX; ++t) {
        if (isMember(static_cast<BallMoveToken>(t))) {
            out << TOKEN_STRINGS[t];
        }
    }
    return out << "}";
}

std::ostream& operator<<(std::ostream& out, const BallMove& moves)
{
    return moves.print(out);
}

}  // namespace clang
}  // namespace ruda
