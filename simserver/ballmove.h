// The set of ways the ball may be moved: pass, dribble, clear, score.
#pragma once

#include <cstdint>
#include <ostream>

namespace ruda {
namespace clang {

enum BallMoveToken { BMT_None = 0, Pass = 1, Dribble = 2, Clear = 3, Score = 4, BMT_All = 5 };

class BallMove {
public:
    // Texts of the tokens, indexed by token value.
    static const char* const TOKEN_STRINGS[6];
    // The highest token the set holds.
    static constexpr unsigned int TOKEN_MAX = 4;

    BallMove() : M_entries(0) {}

    void clear() { M_entries = 0; }
    // Tokens outside Pass..Score leave the set unchanged.
    void addToken(const BallMoveToken& token);
    void removeToken(const BallMoveToken& token);
    bool isMember(const BallMoveToken& token) const;

    // "{", the members' letters in token order, "}"; for example {pd}.
    std::ostream& print(std::ostream& out) const;

private:
    std::uint32_t M_entries;
};

std::ostream& operator<<(std::ostream& out, const BallMove& moves);

}  // namespace clang
}  // namespace ruda
