/*
 * Checks the kx container helpers: wrap-around indexing, bounds-checked access that returns an
 * optional, first and last position tests, sorting by a reference order, smallest and largest
 * values, and dropping absent values. Each test walks a table of inputs and expected results. The
 * shared vector tens is read-only input for several of them.
 */
#include <KXExtensions/Collection.h>

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const std::vector<int> tens{10, 20, 30};

TEST(Collection, LoopingAccessWrapsAround) {
    // Positions wrap modulo the count of 3, always landing in range: 3 gives 0 and so 10, 4 gives
    // 1 and so 20, -1 gives 2 and so 30, and -4 gives 2 (since -4 = -2·3 + 2) and so 30.
    const std::pair<std::int64_t, int> cases[] = {{0, 10}, {3, 10}, {4, 20}, {-1, 30}, {-4, 30}};
    for (auto [position, expected] : cases)
        EXPECT_EQ(kx::looping(tens, position), expected) << position;

    std::vector<int> values = tens;
    // looping returns a reference. Position 5 wraps to 2, so this assignment changes values[2].
    kx::looping(values, 5) = 99;
    EXPECT_EQ(values[2], 99);
    std::vector<int> empty;
    // With an empty container there is nothing to wrap onto, so it throws instead of computing a
    // modulo by zero.
    EXPECT_THROW(kx::looping(empty, 0), std::out_of_range);
}

TEST(Collection, GuardedAccessAndPositionTests) {
    const QList<int> list{10, 20, 30};
    // Positions past either end give nullopt, and for every case indexIsValid agrees with whether
    // a value came back.
    const std::pair<std::int64_t, std::optional<int>> safeCases[] = {
        {0, 10}, {2, 30}, {3, std::nullopt}, {-1, std::nullopt}};
    for (auto [index, expected] : safeCases) {
        EXPECT_EQ(kx::safe(list, index), expected) << index;
        EXPECT_EQ(kx::indexIsValid(list, index), expected.has_value()) << index;
    }

    struct Case {
        std::int64_t position;
        bool last, lastOrGreater, first, firstOrLess;
    };
    // The third argument widens each test: indexIsLast also accepts positions past the end (5),
    // and indexIsFirst also accepts positions below zero (-1).
    const Case cases[] = {
        {2, true, true, false, false},
        {5, false, true, false, false},
        {0, false, false, true, true},
        {-1, false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::indexIsLast(tens, c.position), c.last) << c.position;
        EXPECT_EQ(kx::indexIsLast(tens, c.position, true), c.lastOrGreater) << c.position;
        EXPECT_EQ(kx::indexIsFirst(tens, c.position), c.first) << c.position;
        EXPECT_EQ(kx::indexIsFirst(tens, c.position, true), c.firstOrLess) << c.position;
    }
    EXPECT_TRUE(kx::isFalse(false));
    EXPECT_FALSE(kx::isFalse(true));
    EXPECT_TRUE(kx::isNotEmpty(tens));
    EXPECT_FALSE(kx::isNotEmpty(std::vector<int>{}));
}

TEST(Collection, SortsByAReferenceOrder) {
    using Texts = std::vector<QString>;
    struct Case {
        Texts input, order;
        bool unknownToStart;
        Texts expected;
    };
    // Items missing from the order ("x") go after the known ones by default and before them when
    // unknownToStart is set. The known items keep the reference order "b" then "c".
    const Case cases[] = {
        {{"c", "x", "b"}, {"a", "b", "c"}, false, {"b", "c", "x"}},
        {{"c", "x", "b"}, {"a", "b", "c"}, true, {"x", "b", "c"}},
        // x takes the array's own count (2) as its key, which is below z's key 3.
        {{"z", "x"}, {"a", "b", "c", "z"}, false, {"x", "z"}},
        {{}, {"a"}, false, {}},
    };
    // Each case is checked for both the copying sorted and the in-place sort, which must agree.
    for (const Case& c : cases) {
        EXPECT_EQ(kx::sorted(c.input, c.order, c.unknownToStart), c.expected);
        Texts inPlace = c.input;
        kx::sort(inPlace, c.order, c.unknownToStart);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(Collection, RangeGivesTheSmallestAndLargest) {
    using Range = kx::MinMax<int>;
    EXPECT_EQ(kx::range(std::vector<int>{3, 1, 2}), (Range{1, 3}));
    EXPECT_EQ(kx::range(std::vector<int>{5}), (Range{5, 5}));
    // An empty input has no smallest or largest value, so the result is nullopt and not a default
    // MinMax.
    EXPECT_EQ(kx::range(std::vector<int>{}), std::nullopt);
}

// A negative value counts as absent. The type exists only to show that compacted accepts any
// element that offers asOptional.
struct Maybe {
    int value;
    std::optional<int> asOptional() const {
        return value < 0 ? std::nullopt : std::optional<int>(value);
    }
};

TEST(Collection, CompactedKeepsThePresentValuesInOrder) {
    const std::vector<std::optional<int>> values{1, std::nullopt, 3};
    EXPECT_EQ(kx::compacted(values), (std::vector<int>{1, 3}));
    EXPECT_TRUE(kx::compacted(std::vector<std::optional<int>>{std::nullopt, std::nullopt}).empty());
    // Any type that tells its optional value takes part.
    EXPECT_EQ(kx::compacted(std::vector<Maybe>{{-1}, {4}, {-2}, {0}}), (std::vector<int>{4, 0}));
}

} // namespace
