/*
 * Builds the checkerboard patterns. A tile function paints one 10 × 10 cell as two diagonal pairs
 * of 5 × 5 squares, and makeAlphaGrid wraps that function in a pattern with the pattern colour
 * space. The light and dark grids are function-local statics, so each is built once, on its first
 * call, and the returned reference stays valid for the rest of the program.
 */
#include "AlphaGrid.h"

#include <platform/CoreGraphics/CGContext.h>

namespace vistrels {

using platform::CGColor;
using platform::CGRect;

namespace {

constexpr double half = AlphaGrid::tileSize / 2;

void drawTile(platform::CGContext& context, const CGColor& first, const CGColor& second) {
    context.setFillColor(first);
    // The first colour takes the squares at (0, 0) and (5, 5).
    const CGRect firstSquares[] = {{0, 0, half, half}, {half, half, half, half}};
    context.fillRects(firstSquares);
    context.setFillColor(second);
    // The second colour takes the other diagonal, (5, 0) and (0, 5), which completes the 10 × 10
    // cell.
    const CGRect secondSquares[] = {{half, 0, half, half}, {0, half, half, half}};
    context.fillRects(secondSquares);
}

void drawLightTile(platform::CGContext& context) {
    drawTile(context, CGColor::genericGray(0.9, 1.0), CGColor::white());
}

void drawDarkTile(platform::CGContext& context) {
    drawTile(context, CGColor::genericGray(0.2, 1.0), CGColor::genericGray(0.3, 1.0));
}

} // namespace

AlphaGrid makeAlphaGrid(AlphaGrid::TileDrawing draw) {
    // Bounds and both steps equal tileSize, so cells meet without gaps. The flag true makes it a
    // coloured pattern, whose cells carry their own colours.
    auto pattern = std::make_shared<const platform::CGPattern>(
        CGRect(0, 0, AlphaGrid::tileSize, AlphaGrid::tileSize),
        platform::CGAffineTransform::identity(), AlphaGrid::tileSize, AlphaGrid::tileSize,
        platform::CGPattern::Tiling::noDistortion, true, draw);
    return AlphaGrid(std::move(pattern), platform::CGColorSpace::pattern());
}

const AlphaGrid& lightAlphaGrid() {
    static const AlphaGrid grid = makeAlphaGrid(&drawLightTile);
    return grid;
}

const AlphaGrid& darkAlphaGrid() {
    static const AlphaGrid grid = makeAlphaGrid(&drawDarkTile);
    return grid;
}

} // namespace vistrels
