#pragma once

#include "CGGeometry.h"

#include <functional>

namespace platform {

class CGContext;

// A pattern cell that a callback draws: tiled across a fill every xStep and yStep units of
// pattern space, which the matrix maps into the base space of the context it fills.
class CGPattern {
public:
    enum class Tiling {
        noDistortion = 0,
        constantSpacingMinimalDistortion = 1,
        constantSpacing = 2
    };
    using DrawFunction = std::function<void(CGContext& context)>;

    CGPattern(CGRect bounds, CGAffineTransform matrix, CGFloat xStep, CGFloat yStep, Tiling tiling,
              bool isColored, DrawFunction draw)
        : bounds_(bounds), matrix_(matrix), xStep_(xStep), yStep_(yStep), tiling_(tiling),
          isColored_(isColored), draw_(std::move(draw)) {}

    const CGRect& bounds() const { return bounds_; }
    const CGAffineTransform& matrix() const { return matrix_; }
    CGFloat xStep() const { return xStep_; }
    CGFloat yStep() const { return yStep_; }
    Tiling tiling() const { return tiling_; }
    bool isColored() const { return isColored_; }
    // Draws one cell into `context`, whose space is the pattern space.
    void drawCell(CGContext& context) const {
        if (draw_)
            draw_(context);
    }

private:
    CGRect bounds_;
    CGAffineTransform matrix_;
    CGFloat xStep_, yStep_;
    Tiling tiling_;
    bool isColored_;
    DrawFunction draw_;
};

} // namespace platform
