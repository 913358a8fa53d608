/*
 * Checks paired, which yields or visits each pair of neighbouring elements, its map and
 * compact-map forms, and clamped.
 */
#include <Pictor2/Paired.h>

#include <gtest/gtest.h>

#include <optional>

using namespace pictor;

TEST(Paired, GivesConsecutivePairsInOrder) {
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(paired(std::vector<int>{1, 2, 3}), (Pairs{{1, 2}, {2, 3}}));
    // With fewer than two elements there is no pair, so every result is empty and no callback
    // runs.
    for (const std::vector<int>& few : {std::vector<int>{7}, std::vector<int>{}}) {
        EXPECT_TRUE(paired(few).empty());
        int calls = 0;
        EXPECT_TRUE(pairedMap(few, [&](int a, int b) { return ++calls + a + b; }).empty());
        paired(few, [&](int, int) { ++calls; });
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(pairedMap(std::vector<int>{1, 2, 4}, [](int a, int b) { return b - a; }),
              (std::vector<int>{1, 2}));
    // Pairs are (1,2), (2,3) and (3,4); the nullopt returned for a == 2 drops the middle pair,
    // leaving 12 and 34.
    const auto kept = pairedCompactMap(std::vector<int>{1, 2, 3, 4}, [](int a, int b) {
        return a == 2 ? std::nullopt : std::optional<int>(a * 10 + b);
    });
    EXPECT_EQ(kept, (std::vector<int>{12, 34}));
}

// Both bounds are inclusive, and equal bounds pin the value.
TEST(Clamped, KeepsTheValueInsideTheClosedRange) {
    EXPECT_EQ(clamped(5, 0, 3), 3);
    EXPECT_EQ(clamped(-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(clamped(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(clamped(3, 3, 3), 3);
}
