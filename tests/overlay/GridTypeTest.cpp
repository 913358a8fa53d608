/*
 * Checks GridType, a value with the cases none, pixels and divisor, where the last two carry a
 * 64-bit count. It is decoded from and encoded to a dictionary keyed by the case name, with the
 * count under "_0". Decoding must tell a wrong number of case keys apart from a malformed payload,
 * and each reports a different error. The other tests check linePositions, which turns a grid and
 * a side length into the full list of line offsets. They then check that LineRule, enumerated over
 * a window with a stride, yields exactly the part of that list it should, even for grids far too
 * large to list.
 */
#include "CodingHelpers.h"

#include <overlay/GridType.h>

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace overlay;
using namespace overlaytest;
using platform::DecodingError;
using platform::Value;

namespace {

// The exact description given when the number of recognised case keys is not one. Comparing
// against it separates the key-count error from errors raised while reading a payload.
const QString invalidKeys = QStringLiteral("Invalid number of keys found, expected one.");

// Builds the coded payload of a counted case: payload(100) is {"_0": 100}.
Value payload(std::int64_t n) {
    return dict({{QStringLiteral("_0"), Value(n)}});
}

TEST(GridType, ReadsTheOneKnownCaseKey) {
    struct Case {
        const char* name;
        Value coded;
        GridType expected;
    };
    // Rows cover the accepted edge cases. A none payload's own keys are ignored, and negative
    // counts pass through. A real 3.0 is read as the whole count 3. Only the exact lowercase case
    // names are counted, so "Pixels" and "other" do not stop divisor from being the one key.
    const Case cases[] = {
        {"none", dict({{"none", dict({})}}), GridType::none()},
        {"none ignores its own keys", dict({{"none", dict({{"x", Value(1)}})}}), GridType::none()},
        {"pixels", dict({{"pixels", payload(100)}}), GridType::pixels(100)},
        {"negative pixels", dict({{"pixels", payload(-5)}}), GridType::pixels(-5)},
        {"whole real count", dict({{"divisor", dict({{"_0", Value(3.0)}})}}), GridType::divisor(3)},
        {"unknown keys are not counted",
         dict({{"divisor", payload(4)}, {"Pixels", payload(9)}, {"other", Value(true)}}),
         GridType::divisor(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Decoder(c.coded).decode<GridType>(), c.expected);
    }
}

TEST(GridType, RejectsAnythingButExactlyOneCaseKey) {
    // Values with zero recognised keys (the empty dictionary, and one holding only "PIXELS" and
    // "grid") or with two recognised keys must all fail the same way.
    const Value cases[] = {
        dict({}),
        dict({{"pixels", payload(1)}, {"divisor", payload(1)}}),
        dict({{"none", dict({})}, {"pixels", payload(1)}}),
        dict({{"PIXELS", payload(1)}, {"grid", payload(1)}}),
    };
    for (const Value& coded : cases) {
        const auto error = decodingError<GridType>(coded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error->typeName(), QStringLiteral("GridType"));
        EXPECT_EQ(error->debugDescription(), invalidKeys);
        // The key-count error is raised directly, without wrapping another decoding error.
        EXPECT_FALSE(error->context().underlyingError);
    }
}

// When a GridType is read through a keyed container, the key-count error's coding path is that
// key, "rowType", rather than empty.
TEST(GridType, KeyCountErrorCarriesTheContainersPath) {
    // The value under "rowType" is an empty dictionary, so it holds zero case keys.
    const Value coded = dict({{"rowType", dict({})}});
    const auto error = decodingError(
        [&] { platform::Decoder(coded).container().decode<GridType>(QStringLiteral("rowType")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->debugDescription(), invalidKeys);
    EXPECT_EQ(platform::codingPathText(error->codingPath()), QStringLiteral("rowType"));
}

TEST(GridType, MalformedPayloadFailsWithTheDecodersError) {
    struct Case {
        const char* name;
        Value coded;
        DecodingError::Kind kind;
        QString path;
    };
    // Each row has one valid case key but a bad payload, so the error comes from reading the
    // payload, and its path reaches down to the failing value. The text "3" is a type mismatch at
    // "divisor._0". 2.5 is dataCorrupted because a count must be whole. A bare string fails at the
    // root with an empty path.
    const Case cases[] = {
        {"none holding a Boolean", dict({{"none", Value(true)}}), DecodingError::Kind::typeMismatch,
         "none"},
        {"pixels without _0", dict({{"pixels", dict({})}}), DecodingError::Kind::keyNotFound,
         "pixels"},
        {"divisor with text", dict({{"divisor", dict({{"_0", Value(QStringLiteral("3"))}})}}),
         DecodingError::Kind::typeMismatch, "divisor._0"},
        {"fractional count", dict({{"pixels", dict({{"_0", Value(2.5)}})}}),
         DecodingError::Kind::dataCorrupted, "pixels._0"},
        {"not a dictionary", Value(QStringLiteral("none")), DecodingError::Kind::typeMismatch, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = decodingError<GridType>(c.coded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        // None of these failures may be reported as the key-count error.
        EXPECT_NE(error->debugDescription(), invalidKeys);
        // The keyNotFound row's path is not compared; only the other kinds have their path
        // checked.
        if (c.kind != DecodingError::Kind::keyNotFound) {
            EXPECT_EQ(platform::codingPathText(error->codingPath()), c.path);
        }
    }
}

// Encoding writes a one-key dictionary named after the case. none carries an empty dictionary, and
// a negative count is written unchanged.
TEST(GridType, WritesTheCaseNameOverItsPayload) {
    EXPECT_EQ(platform::Encoder::encodeValue(GridType::none()), dict({{"none", dict({})}}));
    EXPECT_EQ(platform::Encoder::encodeValue(GridType::pixels(100)),
              dict({{"pixels", payload(100)}}));
    EXPECT_EQ(platform::Encoder::encodeValue(GridType::divisor(-3)),
              dict({{"divisor", payload(-3)}}));
}

TEST(GridType, RoundTripsEveryCount) {
    // The int64 limits cannot be held exactly by a double, so these round trips pass only if the
    // count stays an integer all the way through.
    const std::int64_t counts[] = {0,
                                   1,
                                   -1,
                                   3,
                                   100,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t n : counts) {
        // Each count is tried under both counted cases.
        for (GridType grid : {GridType::pixels(n), GridType::divisor(n)}) {
            const Value coded = platform::Encoder::encodeValue(grid);
            EXPECT_EQ(platform::Decoder(coded).decode<GridType>(), grid) << n;
        }
    }
    const Value coded = platform::Encoder::encodeValue(GridType::none());
    EXPECT_EQ(platform::Decoder(coded).decode<GridType>(), GridType::none());
}

// Equality and hashing depend on the case as well as the count: pixels(3) differs from divisor(3),
// and none differs from pixels(0).
TEST(GridType, EqualityAndHashingFollowCaseAndPayload) {
    EXPECT_NE(GridType::none(), GridType::pixels(0));
    EXPECT_NE(GridType::pixels(3), GridType::divisor(3));
    EXPECT_NE(GridType::pixels(3), GridType::pixels(4));
    EXPECT_EQ(GridType::divisor(7), GridType::divisor(7));
    EXPECT_EQ(pictor::hashValue(GridType::divisor(7)), pictor::hashValue(GridType::divisor(7)));
    EXPECT_NE(pictor::hashValue(GridType::pixels(3)), pictor::hashValue(GridType::divisor(3)));
    EXPECT_NE(pictor::hashValue(GridType::none()), pictor::hashValue(GridType::pixels(0)));
    // Usable as a key of Qt's and the standard library's hashed containers.
    EXPECT_EQ(QSet<GridType>({GridType::pixels(1), GridType::pixels(1)}).size(), 1);
    // The std::hash specialisation must give the same value as pictor::hashValue.
    EXPECT_EQ(std::hash<GridType>()(GridType::divisor(2)), pictor::hashValue(GridType::divisor(2)));
}

// The k-th offset is (k+1)·step, computed as fma(k, step, step), and only offsets strictly between
// 0 and the side are kept. divisor n uses step = side/n, so divisor 3 over 1990 keeps 663.33… and
// 1326.66…, and divisor 1 keeps nothing. pixels n uses step n, so 995 over 1990 keeps just 995.
// Zero or negative counts, none, and NaN or infinite sides give no lines. A negative side gives
// descending negative offsets for divisor but none for pixels.
TEST(LinePositions, PlacesLinesByFusedStepsStrictlyInsideTheSide) {
    struct Case {
        const char* name;
        GridType grid;
        double length;
        std::vector<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"divisor 3", GridType::divisor(3), 1990, {663.3333333333334, 1326.6666666666667}},
        {"divisor 1", GridType::divisor(1), 1990, {}},
        {"negative side", GridType::divisor(3), -30, {-10, -20}},
        {"pixels 2000 over 1990", GridType::pixels(2000), 1990, {}},
        {"pixels exactly the side", GridType::pixels(995), 1990, {995}},
        {"pixels 0", GridType::pixels(0), 1990, {}},
        {"pixels -5", GridType::pixels(-5), 1990, {}},
        {"divisor 0", GridType::divisor(0), 1990, {}},
        {"divisor -3", GridType::divisor(-3), 1990, {}},
        {"none", GridType::none(), 1990, {}},
        {"none over NaN", GridType::none(), nan, {}},
        {"pixels over NaN", GridType::pixels(10), nan, {}},
        {"pixels over infinity", GridType::pixels(10), inf, {}},
        {"divisor over infinity", GridType::divisor(3), inf, {}},
        {"pixels over a negative side", GridType::pixels(10), -100, {}},
        {"pixels over zero", GridType::pixels(10), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linePositions(c.grid, c.length), c.expected);
    }
}

TEST(LinePositions, PixelsStepFromTheStart) {
    // Steps of 100 over 1990 give 100 through 1900; 2000 would pass the side.
    const auto offsets = linePositions(GridType::pixels(100), 1990);
    ASSERT_EQ(offsets.size(), 19u);
    for (std::size_t k = 0; k < offsets.size(); ++k)
        EXPECT_EQ(offsets[k], 100.0 * double(k + 1));
}

// 100 parts would suggest 99 inner lines. However, the rounded 100th offset, fma(99, 19.9, 19.9) =
// 1989.9999999999998, lies below 1990 and is kept, so the count follows the rounded offsets, not n
// − 1.
TEST(LinePositions, DivisorCountIsDecidedByTheRoundedOffsets) {
    const auto offsets = linePositions(GridType::divisor(100), 1990);
    ASSERT_EQ(offsets.size(), 100u);
    EXPECT_EQ(offsets.back(), 1989.9999999999998);
    EXPECT_LT(offsets.back(), 1990.0);
}

// Used as an unbounded window end.
const double infinity = std::numeric_limits<double>::infinity();

// For every grid, last() is the index of the final line, so it is −1 when there are none. The
// unbounded window with stride 1 must reproduce linePositions exactly.
TEST(LineRule, EnumeratesExactlyTheListedOffsets) {
    const struct {
        GridType grid;
        double length;
    } cases[] = {
        {GridType::pixels(100), 1990}, {GridType::divisor(100), 1990},
        {GridType::divisor(3), -30},   {GridType::divisor(7), 1},
        {GridType::pixels(995), 1990}, {GridType::pixels(2000), 1990},
        {GridType::divisor(0), 1990},  {GridType::pixels(10), -100},
        {GridType::divisor(1), 1990},  {GridType::divisor(49), -0.3},
        {GridType::none(), 1990},      {GridType::pixels(10), std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grid.count() << " over " << c.length);
        const std::vector<double> exact = linePositions(c.grid, c.length);
        const LineRule rule(c.grid, c.length);
        EXPECT_EQ(rule.last(), double(exact.size()) - 1);
        EXPECT_EQ(linePositions(rule, -infinity, infinity, 1), exact);
        // A window keeps exactly the offsets inside it, ends included; a stride keeps those
        // whose index is its multiple.
        if (exact.size() < 3)
            continue;
        // The window runs from the second line to the last. min and max order its ends so that the
        // descending offsets of a negative side still give a valid window.
        const double from = std::min(exact[1], exact.back());
        const double to = std::max(exact[1], exact.back());
        std::vector<double> inside, everyThird;
        for (std::size_t k = 0; k < exact.size(); ++k) {
            if (exact[k] >= from && exact[k] <= to) {
                inside.push_back(exact[k]);
                // A stride counts from index 0 of the whole grid, not from the first line inside
                // the window. A window starting at index 1 therefore first keeps index 3.
                if (k % 3 == 0)
                    everyThird.push_back(exact[k]);
            }
        }
        EXPECT_EQ(linePositions(rule, from, to, 1), inside);
        EXPECT_EQ(linePositions(rule, from, to, 3), everyThird);
    }
}

TEST(LineRule, AnyWindowOfAnAstronomicalGridIsCheap) {
    // A side of 10^12 in steps of 1: the last index is known without listing the lines.
    const LineRule wide(GridType::pixels(1), 1e12);
    // pixels(1) over 1e12 puts lines at 1 … 1e12 − 1, so the last index is 1e12 − 2. The window
    // [5e11, 5e11 + 100] keeps 101 lines, including both ends.
    EXPECT_EQ(wide.last(), 1e12 - 2);
    const auto window = linePositions(wide, 5e11, 5e11 + 100, 1);
    ASSERT_EQ(window.size(), 101u);
    EXPECT_EQ(window.front(), 5e11);
    EXPECT_EQ(window.back(), 5e11 + 100);
    // Thinned to every thousandth line, counted from the first: index 5e11 lies at 5e11 + 1.
    EXPECT_EQ(linePositions(wide, 5e11, 5e11 + 100, 1000), std::vector<double>{5e11 + 1});

    // Beyond what a double counts the list ends at the last countable index.
    const LineRule endless(GridType::pixels(1), 1e300);
    // 9007199254740991 is 2^53 − 1, the largest integer a double holds exactly. The window near
    // 1e300 lies beyond every countable line, so it is empty.
    EXPECT_EQ(endless.last(), 9007199254740991.0);
    EXPECT_EQ(linePositions(endless, 1e300 - 1, 1e300, 1), std::vector<double>{});

    // A negative side with a negative step: offsets fall with the index.
    const LineRule negative(GridType::divisor(3000000000000), -3e12);
    EXPECT_FALSE(negative.ascending());
    EXPECT_EQ(linePositions(negative, -12.5, -10, 1), (std::vector<double>{-10, -11, -12}));
}

TEST(LineRule, AStrideKeepsLinesAPartAtLeastTheGapWhateverTheWindow) {
    // A billion parts of 2000: lines 2e-6 apart, thinned to at least 0.25 apart.
    const GridType dense = GridType::divisor(1000000000);
    // step = 2000/1e9 = 2e-6, so a gap of 0.25 needs 0.25/2e-6 = 125000 steps per kept line. The
    // span 500 to 700 then holds 200/0.25 = 800 gaps, that is 799 to 801 lines.
    const LineRule rule(dense, 2000);
    const double step = 2000.0 / 1e9;
    const double stride = rule.stride(0.25);
    EXPECT_EQ(stride, 125000);
    const auto offsets = linePositions(rule, 500, 700, stride);
    ASSERT_GE(offsets.size(), 799u);
    ASSERT_LE(offsets.size(), 801u);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Recovers each line's index from its offset. The index must be a multiple of the stride
        // and must give back the offset exactly through the same fma. The 1e-9 slack on the gap
        // allows for rounding in the subtraction.
        const double k = std::round(offsets[i] / step) - 1;
        ASSERT_EQ(std::fmod(k, stride), 0) << i;
        ASSERT_EQ(offsets[i], std::fma(k, step, step)) << i;
        ASSERT_GE(offsets[i], 500);
        ASSERT_LE(offsets[i], 700);
        if (i > 0) {
            ASSERT_GE(offsets[i] - offsets[i - 1], 0.25 * (1 - 1e-9)) << i;
        }
    }
    // An overlapping window picks the same lines where the two meet.
    const auto shifted = linePositions(rule, 600, 800, stride);
    std::vector<double> common, commonShifted;
    std::copy_if(offsets.begin(), offsets.end(), std::back_inserter(common),
                 [](double o) { return o >= 600; });
    std::copy_if(shifted.begin(), shifted.end(), std::back_inserter(commonShifted),
                 [](double o) { return o <= 700; });
    EXPECT_EQ(common, commonShifted);
    // Sparse grids are not thinned.
    EXPECT_EQ(LineRule(GridType::pixels(100), 1990).stride(0.25), 1);
}

} // namespace
