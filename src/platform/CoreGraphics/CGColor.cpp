/*
 * Converts a colour's components for Qt, clamping each into 0…1 with not-a-number as 0. Four
 * components map directly; otherwise the first gives red, green and blue and the second gives
 * alpha.
 */
#include "CGColor.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

float unit(CGFloat v) {
    if (!(v > 0)) // also not a number
        return 0.0f;
    return static_cast<float>(std::min(v, 1.0));
}

} // namespace

QColor CGColor::toQColor() const {
    const auto c = components();
    if (c.size() == 4)
        return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]));
    return QColor::fromRgbF(unit(c[0]), unit(c[0]), unit(c[0]), unit(c[1]));
}

} // namespace platform
