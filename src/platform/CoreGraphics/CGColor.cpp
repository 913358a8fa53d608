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

int CGColorSpace::numberOfComponents() const {
    switch (model_) {
    case Model::rgb:
        return 4;
    case Model::monochrome:
        return 2;
    case Model::pattern:
        return 1;
    }
    return 1;
}

CGColor CGColor::genericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return {CGColorSpace::genericRGB(), {red, green, blue, alpha}};
}

CGColor CGColor::sRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return {CGColorSpace::sRGB(), {red, green, blue, alpha}};
}

CGColor CGColor::genericGray(CGFloat grey, CGFloat alpha) {
    return {CGColorSpace::genericGray(), {grey, alpha}};
}

QColor CGColor::toQColor() const {
    const auto& c = components_;
    if (c.size() >= 4)
        return QColor::fromRgbF(unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3]));
    if (c.size() == 2)
        return QColor::fromRgbF(unit(c[0]), unit(c[0]), unit(c[0]), unit(c[1]));
    return QColor::fromRgbF(0, 0, 0, unit(c.empty() ? 1.0 : c.back()));
}

} // namespace platform
