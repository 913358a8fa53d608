#pragma once

#include <platform/CoreGraphics/CGColor.h>
#include <platform/CoreGraphics/CGPattern.h>

#include <memory>

namespace platform {
class CGContext;
}

namespace vistrels {

// The transparency checkerboard under the canvas: one coloured pattern of 10 × 10 tiles, each
// four squares of 5 × 5 in two colours, laid from the origin of the surface it fills.
class AlphaGrid {
public:
    // Draws one tile into the pattern cell.
    using TileDrawing = void (*)(platform::CGContext& context);

    AlphaGrid(std::shared_ptr<const platform::CGPattern> pattern, platform::CGColorSpace space)
        : pattern_(std::move(pattern)), patternSpace_(space) {}

    const std::shared_ptr<const platform::CGPattern>& pattern() const { return pattern_; }
    const platform::CGColorSpace& patternSpace() const { return patternSpace_; }
    // The pattern's one colour component when it is set as fill.
    double alpha() const { return alpha_; }

    static constexpr double tileSize = 10;

private:
    std::shared_ptr<const platform::CGPattern> pattern_;
    platform::CGColorSpace patternSpace_;
    double alpha_ = 1.0;
};

// Makes the checkerboard whose tiles `draw` paints.
AlphaGrid makeAlphaGrid(AlphaGrid::TileDrawing draw);

// The two shared checkerboards, made once on first use: grey 0.9 and white for the light
// appearance, grey 0.2 and grey 0.3 for the dark one.
const AlphaGrid& lightAlphaGrid();
const AlphaGrid& darkAlphaGrid();

} // namespace vistrels
