/*
 * Small helpers for the simulator. tildeExpand replaces a leading tilde in a path using the
 * environment and the password database. lcm computes a least common multiple in 64 bits and
 * clamps it to int. randomize draws a random seed from the clock and keeps it in a file-local
 * variable, so randomSeed can report it later.
 */
#include "simserver/utility.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

int g_seed = 0;

// Home directory of the named user from the password database; empty when
// the user is unknown.
std::string passwordHome(const std::string& user)
{
    // sysconf returns -1 when the system sets no bound on the getpwnam_r buffer, so a fixed 16384
    // bytes is used in that case.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) {
        size = 16384;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // The reentrant lookup writes into entry and buffer. A call failure, an unknown user (found
    // left null) and a missing directory all give the empty string.
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::string();
    }
    return found->pw_dir;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string tildeExpand(const std::string& path)
{
    if (path.empty() || path[0] != '~') {
        return path;
    }
    // Splits the path after the tilde: "~bob/doc" gives user "bob" and rest "/doc", "~/doc" gives
    // an empty user, and a bare "~bob" takes everything after the tilde as the user with an empty
    // rest.
    const std::string::size_type slash = path.find('/');
    const std::string user =
        path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);

    std::string home;
    // For the current user, USER or else USERNAME must be set, or the path comes back as given.
    // HOME is preferred, and the password database is asked only when HOME is unset or empty.
    if (user.empty()) {
        std::string me = environment("USER");
        if (me.empty()) {
            me = environment("USERNAME");
        }
        if (me.empty()) {
            return path;
        }
        home = environment("HOME");
        if (home.empty()) {
            home = passwordHome(me);
        }
    } else {
        home = passwordHome(user);
    }
    if (home.empty()) {
        return path;
    }
    return home + rest;
}

int lcm(int a, int b)
{
    // Widening to 64 bits before llabs keeps the magnitude of INT_MIN representable. Dividing
    // before multiplying keeps the product small, e.g. lcm(4, -6) = 4 / 2 * 6 = 12.
    const std::int64_t x = std::llabs(static_cast<long long>(a));
    const std::int64_t y = std::llabs(static_cast<long long>(b));
    if (x == 0 || y == 0) {
        return 0;
    }
    const std::int64_t result = x / std::gcd(x, y) * y;
    return result > INT_MAX ? INT_MAX : static_cast<int>(result);
}

int randomize()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // tv_usec lies in 0 to 999999, so the seed fits in an int and depends only on the microsecond
    // part of the clock.
    g_seed = static_cast<int>(now.tv_usec);
    std::srand(static_cast<unsigned int>(g_seed));
    return g_seed;
}

int randomSeed()
{
    return g_seed;
}
