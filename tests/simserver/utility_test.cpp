/*
 * Tests the free helpers lcm, tildeExpand and randomize. EnvVar sets or clears an environment
 * variable for the length of a test and puts back the earlier state in its destructor, so tests
 * needing particular USER, USERNAME and HOME values leave the process as they found it.
 */
#include "simserver/utility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and restores it.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar()
    {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    // Not copyable, so the restore in the destructor runs exactly once.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string m_name;
    // Empty means the variable was unset rather than set to an empty string; the destructor then
    // unsets it again.
    std::optional<std::string> m_old;
};

TEST(Lcm, SmallCases)
{
    EXPECT_EQ(lcm(100, 150), 300);
    EXPECT_EQ(lcm(7, 7), 7);
    EXPECT_EQ(lcm(10, 1), 10);
    EXPECT_EQ(lcm(1, 10), 10);
    EXPECT_EQ(lcm(300, 60), 300);
    // The sign is dropped: lcm(-4, 6) is 12, not -12.
    EXPECT_EQ(lcm(-4, 6), 12);
}

TEST(Lcm, LargeAndZeroArguments)
{
    // 46340 * 46341 = 2147441940, which still fits in an int.
    EXPECT_EQ(lcm(46340, 46341), 46340 * 46341);
    EXPECT_EQ(lcm(2147483647, 2147483646), 2147483647);  // beyond int: the largest int
    EXPECT_EQ(lcm(0, 5), 0);
}

TEST(TildeExpand, PathsWithoutTildeAreUnchanged)
{
    EXPECT_EQ(tildeExpand(""), "");
    EXPECT_EQ(tildeExpand("./logs"), "./logs");
    // Only a leading '~' is expanded; one later in the path is plain text.
    EXPECT_EQ(tildeExpand("/a/~b"), "/a/~b");
}

TEST(TildeExpand, TildeBecomesTheHomeDirectory)
{
    EnvVar user("USER", "someone");
    EnvVar home("HOME", "/home/someone");
    EXPECT_EQ(tildeExpand("~/x.conf"), "/home/someone/x.conf");
    EXPECT_EQ(tildeExpand("~"), "/home/someone");
}

TEST(TildeExpand, WithoutAUserNameTheTildeStays)
{
    EnvVar user("USER", nullptr);
    EnvVar username("USERNAME", nullptr);
    EnvVar home("HOME", "/home/someone");
    EXPECT_EQ(tildeExpand("~/x.conf"), "~/x.conf");
}

TEST(TildeExpand, UsernameAndPasswordDatabase)
{
    EnvVar user("USER", nullptr);
    EnvVar username("USERNAME", "root");
    EnvVar home("HOME", nullptr);
    // root is in every password database; its home comes from there.
    const std::string expanded = tildeExpand("~/x");
    EXPECT_NE(expanded, "~/x");
    EXPECT_EQ(expanded.substr(expanded.size() - 2), "/x");
    // ~root/y must resolve to the same directory that ~ gave for USERNAME root.
    EXPECT_EQ(tildeExpand("~root/y"), expanded.substr(0, expanded.size() - 2) + "/y");
}

TEST(TildeExpand, UnknownUserLeavesThePath)
{
    EXPECT_EQ(tildeExpand("~no-such-user-here/x"), "~no-such-user-here/x");
}

TEST(Randomize, SeedIsTheMicrosecondsAndSeedsTheGenerator)
{
    const int seed = randomize();
    // The seed lies in [0, 1000000), the range of a microseconds count.
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 1000000);
    EXPECT_EQ(randomSeed(), seed);
    const int first = std::rand();
    // Reseeding with the returned value reproduces the first draw, showing randomize passed that
    // seed to srand.
    std::srand(static_cast<unsigned int>(seed));
    EXPECT_EQ(std::rand(), first);
}

}  // namespace
