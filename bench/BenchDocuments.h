#pragma once

// Frame lines the benchmark programs share.

#include <overlay/AspectRatio.h>

#include <cstddef>
#include <vector>

namespace bench {

// N frame lines cycling through five ratios and weights, every third with a translucent fill,
// every other one erasing, every seventh with a grid of 100 pixels.
inline std::vector<overlay::AspectRatio> variedFrameLines(int n) {
    using overlay::AspectRatio;
    using overlay::GridType;
    using pictor::Color;
    const double shapes[][2] = {{1, 1}, {16, 9}, {4, 3}, {3, 2}, {9, 16}};
    std::vector<AspectRatio> ratios;
    ratios.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto& s = shapes[i % 5];
        const GridType grid = i % 7 == 0 ? GridType::pixels(100) : GridType::none();
        AspectRatio r(s[0], s[1], Color(0.2, 0.5, 1, 1),
                      i % 3 == 0 ? Color(0, 0, 0, 0.1) : Color::clear(), 2 + i % 10, grid, grid,
                      std::nullopt);
        r.clearParent = i % 2 == 0;
        ratios.push_back(std::move(r));
    }
    return ratios;
}

} // namespace bench
