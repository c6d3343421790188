#include "coach/trainer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fakeserver.h"

namespace {

using Move = StartStateMove;

struct LineCase {
    std::string line;
    std::optional<Move> expected;
};

Move PlayerMove(bool own, int unum, double x, double y, double dir, double vx, double vy)
{
    Move m;
    m.kind = Move::Player;
    m.own = own;
    m.unum = unum;
    m.x = x;
    m.y = y;
    m.direction = dir;
    m.vx = vx;
    m.vy = vy;
    return m;
}

Move BallMove(double x, double y, double vx, double vy)
{
    Move m;
    m.kind = Move::Ball;
    m.x = x;
    m.y = y;
    m.vx = vx;
    m.vy = vy;
    return m;
}

void ExpectMove(const std::optional<Move>& got, const std::optional<Move>& expected,
                const std::string& line)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << "'" << line << "'";
    if (!got)
        return;
    EXPECT_EQ(got->kind, expected->kind) << line;
    if (got->kind == Move::Player) {
        EXPECT_EQ(got->own, expected->own) << line;
        EXPECT_EQ(got->unum, expected->unum) << line;
        EXPECT_DOUBLE_EQ(got->direction, expected->direction) << line;
    }
    EXPECT_DOUBLE_EQ(got->x, expected->x) << line;
    EXPECT_DOUBLE_EQ(got->y, expected->y) << line;
    EXPECT_DOUBLE_EQ(got->vx, expected->vx) << line;
    EXPECT_DOUBLE_EQ(got->vy, expected->vy) << line;
}

class StartStateLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StartStateLine, GivesItsMove)
{
    ExpectMove(ParseStartStateLine(GetParam().line), GetParam().expected, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartStateLine,
    ::testing::Values(
        LineCase{"p 0 1 -10 0", PlayerMove(true, 1, -10, 0, 0, 0.1, 0.1)},
        LineCase{"p 1 5 3 4 90 1 2", PlayerMove(false, 5, 3, 4, 90, 1.1, 2.1)},
        LineCase{"p r 11 -3.5 4.25 -45", PlayerMove(false, 11, -3.5, 4.25, -45, 0.1, 0.1)},
        // One velocity component alone counts as none.
        LineCase{"p 0 2 3 4 45 1", PlayerMove(true, 2, 3, 4, 45, 0.1, 0.1)},
        LineCase{"p 0 2 3 4 45 1 y", PlayerMove(true, 2, 3, 4, 45, 0.1, 0.1)},
        // An unreadable direction counts as 0, and the velocities that follow as 0.
        LineCase{"p 0 2 3 4 x 1 2", PlayerMove(true, 2, 3, 4, 0, 0.1, 0.1)},
        LineCase{"\tp\t0\t3\t1\t2\r", PlayerMove(true, 3, 1, 2, 0, 0.1, 0.1)},
        LineCase{"b 0 0 1.5 -1", BallMove(0, 0, 1.6, -0.9)},
        LineCase{"b 1 2", BallMove(1, 2, 0.1, 0.1)}, LineCase{"b 1 2 3", BallMove(1, 2, 0.1, 0.1)},
        LineCase{"b 1 2 3 z", BallMove(1, 2, 0.1, 0.1)},
        // A number or position that cannot be read sends nothing.
        LineCase{"p 0 x 3 4", std::nullopt}, LineCase{"p 0 1.5 3 4", std::nullopt},
        LineCase{"p 0 99999999999 3 4", std::nullopt}, LineCase{"p 0 1 3", std::nullopt},
        LineCase{"p 0 1 a 4", std::nullopt}, LineCase{"p 0 1 nan 4", std::nullopt},
        LineCase{"p 0 1 3 1e999", std::nullopt}, LineCase{"p 0", std::nullopt},
        LineCase{"b 1", std::nullopt}, LineCase{"b a 2", std::nullopt},
        LineCase{"b 3x 2", std::nullopt},
        // Other kinds and empty lines.
        LineCase{"", std::nullopt}, LineCase{"   ", std::nullopt}, LineCase{"q 1 2", std::nullopt},
        LineCase{"pb 0 1 2 3", std::nullopt}, LineCase{"# b 1 2", std::nullopt}));

TEST(StartStateFile, EachLineIsCarriedOutInOrder)
{
    testsupport::TempDir dir;
    const std::string path =
        dir.write("startstate.dat", "p 0 1 -10 0\nbad line\np 1 4 5 6 180\nb 0 0 1.5 -1");
    std::vector<Move> moves;
    EXPECT_TRUE(ReadStartState(path, [&moves](const Move& m) { moves.push_back(m); }));
    ASSERT_EQ(moves.size(), 3u);
    ExpectMove(moves[0], PlayerMove(true, 1, -10, 0, 0, 0.1, 0.1), "first");
    ExpectMove(moves[1], PlayerMove(false, 4, 5, 6, 180, 0.1, 0.1), "third");
    ExpectMove(moves[2], BallMove(0, 0, 1.6, -0.9), "last, without a newline");
}

TEST(StartStateFile, MissingFileMovesNothing)
{
    testsupport::TempDir dir;
    int moves = 0;
    EXPECT_FALSE(ReadStartState(dir.file("startstate.dat"), [&moves](const Move&) { ++moves; }));
    EXPECT_EQ(moves, 0);
}

}  // namespace
