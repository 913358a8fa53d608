#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

// The coding tests run a second time under a decimal-comma locale. That run must really be under
// it: the application's start (here the test's QApplication) takes the C locale from the
// environment, as the program does for its users.
TEST(LocaleRun, TheProcessLocaleIsTheOneTheRunAskedFor) {
    const char* expected = std::getenv("VISTRELS_EXPECT_DECIMAL_POINT");
    if (!expected)
        GTEST_SKIP() << "run without a locale of its own";
    EXPECT_STREQ(std::localeconv()->decimal_point, expected)
        << "LC_NUMERIC is " << std::setlocale(LC_NUMERIC, nullptr);
}
