#pragma once

#include "CGGeometry.h"

#include <QColor>
#include <QString>

#include <vector>

namespace platform {

// The colour spaces our contexts know. Every bitmap we make is sRGB; generic RGB and grey
// colours are painted with their components as sRGB values, without conversion.
class CGColorSpace {
public:
    enum class Model { rgb, monochrome, pattern };

    static CGColorSpace sRGB() { return {Model::rgb, QStringLiteral("kCGColorSpaceSRGB")}; }
    static CGColorSpace genericRGB() {
        return {Model::rgb, QStringLiteral("kCGColorSpaceGenericRGB")};
    }
    static CGColorSpace genericGray() {
        return {Model::monochrome, QStringLiteral("kCGColorSpaceGenericGray")};
    }
    // The space of coloured patterns: no base space, the pattern draws its own colours.
    static CGColorSpace pattern() { return {Model::pattern, QStringLiteral("pattern")}; }

    Model model() const { return model_; }
    const QString& name() const { return name_; }
    // Components of a colour in this space, alpha included (a coloured pattern takes alpha only).
    int numberOfComponents() const;

    friend bool operator==(const CGColorSpace&, const CGColorSpace&) = default;

private:
    CGColorSpace(Model model, QString name) : model_(model), name_(std::move(name)) {}
    Model model_;
    QString name_;
};

// A colour: its components in its colour space, kept exactly as given (no clamping).
class CGColor {
public:
    static CGColor genericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static CGColor sRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static CGColor genericGray(CGFloat grey, CGFloat alpha);
    static CGColor black() { return genericGray(0, 1); }
    static CGColor white() { return genericGray(1, 1); }
    static CGColor clear() { return genericGray(0, 0); }

    const CGColorSpace& colorSpace() const { return space_; }
    // The components in the colour space's order, alpha last.
    const std::vector<CGFloat>& components() const { return components_; }
    CGFloat alpha() const { return components_.back(); }

    // The colour as Qt paints it: components clamped into 0…1 (not a number as 0), since
    // Qt has no meaning for others; the stored components stay as they were given.
    QColor toQColor() const;

    friend bool operator==(const CGColor&, const CGColor&) = default;

private:
    CGColor(CGColorSpace space, std::vector<CGFloat> components)
        : space_(std::move(space)), components_(std::move(components)) {}
    CGColorSpace space_;
    std::vector<CGFloat> components_;
};

} // namespace platform
