/*
 * Checks that each update frequency's raw value is its interval in seconds: an hour, a day and a
 * week. Only those exact values convert back; a fraction, another multiple or a negative value
 * gives none.
 */
#include <KXUpdater/UpdateFrequency.h>

#include <gtest/gtest.h>

using namespace kxupdater;

TEST(UpdateFrequency, RawValuesAreSecondsAndOnlyThoseMakeOne) {
    EXPECT_EQ(rawValue(allUpdateFrequencies[0]), 3600);
    EXPECT_EQ(rawValue(allUpdateFrequencies[1]), 86400);
    EXPECT_EQ(rawValue(allUpdateFrequencies[2]), 604800);
    for (UpdateFrequency frequency : allUpdateFrequencies)
        EXPECT_EQ(updateFrequency(rawValue(frequency)), frequency);
    for (double other : {0.0, 3600.5, 7200.0, -3600.0})
        EXPECT_FALSE(updateFrequency(other)) << other;
}
