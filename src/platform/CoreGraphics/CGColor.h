#pragma once

#include "CGGeometry.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <span>

namespace platform {

// The colour spaces our contexts know. Every bitmap we make is sRGB; generic RGB and grey
// colours are painted with their components as sRGB values, without conversion.
class CGColorSpace {
public:
    enum class Name { sRGB, genericRGB, genericGray, pattern };
    enum class Model { rgb, monochrome, pattern };

    static constexpr CGColorSpace sRGB() { return CGColorSpace(Name::sRGB); }
    static constexpr CGColorSpace genericRGB() { return CGColorSpace(Name::genericRGB); }
    static constexpr CGColorSpace genericGray() { return CGColorSpace(Name::genericGray); }
    // The space of coloured patterns: no base space, the pattern draws its own colours.
    static constexpr CGColorSpace pattern() { return CGColorSpace(Name::pattern); }

    constexpr Name name() const { return name_; }
    constexpr Model model() const {
        switch (name_) {
        case Name::genericGray:
            return Model::monochrome;
        case Name::pattern:
            return Model::pattern;
        case Name::sRGB:
        case Name::genericRGB:
            break;
        }
        return Model::rgb;
    }
    // Components of a colour in this space, alpha included (a coloured pattern takes alpha only).
    constexpr int numberOfComponents() const {
        switch (model()) {
        case Model::monochrome:
            return 2;
        case Model::pattern:
            return 1;
        case Model::rgb:
            break;
        }
        return 4;
    }

    friend constexpr bool operator==(CGColorSpace, CGColorSpace) = default;

private:
    constexpr explicit CGColorSpace(Name name) : name_(name) {}
    Name name_;
};

// A colour: its components in its colour space, kept exactly as given (no clamping). A small
// value: copying or setting one allocates nothing.
class CGColor {
public:
    static constexpr CGColor genericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return {CGColorSpace::genericRGB(), {red, green, blue, alpha}};
    }
    static constexpr CGColor sRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return {CGColorSpace::sRGB(), {red, green, blue, alpha}};
    }
    static constexpr CGColor genericGray(CGFloat grey, CGFloat alpha) {
        return {CGColorSpace::genericGray(), {grey, alpha, 0, 0}};
    }
    static constexpr CGColor black() { return genericGray(0, 1); }
    static constexpr CGColor white() { return genericGray(1, 1); }
    static constexpr CGColor clear() { return genericGray(0, 0); }

    constexpr CGColorSpace colorSpace() const { return space_; }
    // The components in the colour space's order, alpha last.
    constexpr std::span<const CGFloat> components() const {
        return {components_.data(), std::size_t(space_.numberOfComponents())};
    }
    constexpr CGFloat alpha() const { return components().back(); }

    // The colour as Qt paints it: components clamped into 0…1 (not a number as 0), since
    // Qt has no meaning for others; the stored components stay as they were given.
    QColor toQColor() const;

    // The same space and the same components (a component that is not a number equals nothing;
    // the places a space leaves unused hold 0).
    friend constexpr bool operator==(const CGColor&, const CGColor&) = default;

private:
    constexpr CGColor(CGColorSpace space, std::array<CGFloat, 4> components)
        : space_(space), components_(components) {}
    CGColorSpace space_;
    std::array<CGFloat, 4> components_;
};

} // namespace platform
