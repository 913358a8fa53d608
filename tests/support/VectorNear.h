#pragma once

#include <Pictor2/Vector.h>

#include <gtest/gtest.h>

namespace testsupport {

// The two vectors agree in every coordinate to 1e-12.
inline void expectNear(const pictor::Vector& actual, const pictor::Vector& expected,
                       const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

} // namespace testsupport
