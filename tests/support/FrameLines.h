#pragma once

// Frame lines for tests. The tests that use them link the overlay model.

#include <overlay/AspectRatio.h>

#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

// A w × h frame line with a red outline of `weight`, no fill, no grids and nothing nested.
inline overlay::AspectRatio plainFrameLine(double w, double h, double weight = 10,
                                           pictor::Color color = pictor::Color(1, 0, 0, 1)) {
    return overlay::AspectRatio(w, h, color, pictor::Color::clear(), weight,
                                overlay::GridType::none(), overlay::GridType::none(), std::nullopt);
}

// A new frame line as the editor adds one (its own id and palette colour), w × h, with these
// nested frame lines.
inline overlay::AspectRatio
defaultFrameLine(double w, double h,
                 std::optional<std::vector<overlay::AspectRatio>> children = std::nullopt) {
    overlay::AspectRatio line = overlay::AspectRatio::defaultRatio();
    line.width = w;
    line.height = h;
    line.children = std::move(children);
    return line;
}

} // namespace testsupport
