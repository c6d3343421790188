#include <gtest/gtest.h>

#include <cmath>

#include "serverlink/perceptron.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

float Conf(int sector)
{
    return wm::FieldInfo.dir_conf[sector];
}

TEST(DirectionConfidence, SeenSectorsAreFreshTheRestDecay)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {}, 30.0f, -30.0f});  // head toward 0 degrees, normal view
    Sensory& sensory = Perceptron::sensory;
    sensory.Update_dirconf(99, false);
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.5f;
    sc.Sight(true, 100);
    sensory.Update_dirconf(100, true);
    // Half the normal view is 45 degrees; sectors whose centre lies within
    // 0.8 of it (36) of the head are fresh.
    for (int d = 0; d < 48; ++d) {
        const bool seen = d <= 4 || d >= 43;
        EXPECT_FLOAT_EQ(Conf(d), seen ? 1.0f : 0.5f * 0.95f) << d;
    }
    // The least confident sector starts at 5 x 7.5.
    EXPECT_FLOAT_EQ(wm::FieldInfo.conf_direction, 37.5f);

    // Two cycles without a see decay everything by 0.95 per cycle.
    sensory.Update_dirconf(102, false);
    EXPECT_FLOAT_EQ(Conf(0), 0.95f * 0.95f);
    EXPECT_FLOAT_EQ(Conf(10), 0.5f * std::pow(0.95f, 3.0f));
}

TEST(DirectionConfidence, AnOlderSeeIsDecayedToNow)
{
    Scenario sc(101);
    sc.Me({{0, 0}, {}, 90.0f, 0.0f}, 100);
    sc.Me({{0, 0}, {}, 90.0f, 0.0f});
    Sensory& sensory = Perceptron::sensory;
    sensory.Update_dirconf(100, false);
    sc.Sight(true, 100);
    sensory.Update_dirconf(101, true);
    EXPECT_FLOAT_EQ(Conf(12), 0.95f);  // centre 93.75
    EXPECT_FLOAT_EQ(Conf(0), 0.0f);
}

TEST(DirectionConfidence, InitializeClearsThem)
{
    Scenario sc;
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.7f;
    Perceptron::sensory.Initialize();
    for (int d = 0; d < 48; ++d)
        EXPECT_EQ(Conf(d), 0.0f) << d;
}

}  // namespace
