/*
 * Checks numberText, which writes the shortest decimal that reads back to the same double. It
 * keeps ".0" on whole numbers, switches to an exponent for very small or large magnitudes, and
 * spells non-finite values as nan and inf. Also checks that GenericError::description joins its
 * three lines with fallback text for any line it lacks.
 */
#include <platform/Foundation/Error.h>
#include <platform/Foundation/NumberText.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::numberText;

TEST(NumberText, ShortestTextThatReadsBack) {
    // 9007199254740992 (2^53) is still written whole, while 9007199254740994 takes the exponent
    // form. Likewise 0.0001 stays decimal, while 0.00001 becomes 1e-05.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},
        {0.5, "0.5"},
        {16.0, "16.0"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9.007199254740994e+15"},
        {1e300, "1e+300"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), text) << text;
}

TEST(ErrorText, ThreeLinesWithFallbacks) {
    EXPECT_EQ(platform::GenericError(std::nullopt).description(),
              "No error description given\nNo failure reason specified\nNo suggested recovery");
    EXPECT_EQ(platform::GenericError(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"))
                  .description(),
              "A\nB\nC");
}
