// The overlay's drawable tree: the background, then every frame line fitted into its parent and
// centred on the canvas, with its nested frame lines after it.

#include "AspectRatio.h"
#include "FauxDrawable.h"
#include "Grid.h"
#include "LayoutSlots.h"
#include "OverlayGen.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <mutex>

namespace overlay {

namespace {

struct Slots {
    std::optional<pictor::Size> parentSize;
    std::optional<pictor::Size> canvasSize;
};

// Held for the whole of a body's build; recursive so that nested builds on one thread work.
std::recursive_mutex& buildLock() {
    static std::recursive_mutex lock;
    return lock;
}

Slots& layoutSlots() {
    static Slots shared;
    return shared;
}

// Puts parentSize back when a frame line's nested lines are built, even when building throws.
class ParentRestorer {
public:
    explicit ParentRestorer(std::optional<pictor::Size> saved) : saved_(saved) {}
    ~ParentRestorer() { layoutSlots().parentSize = saved_; }
    ParentRestorer(const ParentRestorer&) = delete;
    ParentRestorer& operator=(const ParentRestorer&) = delete;

private:
    std::optional<pictor::Size> saved_;
};

pictor::GroupDrawable group(std::vector<pictor::AnyDrawable> shapes) {
    return pictor::GroupDrawable(std::move(shapes));
}

} // namespace

namespace layout {
std::optional<pictor::Size> parentSize() {
    std::lock_guard guard(buildLock());
    return layoutSlots().parentSize;
}
std::optional<pictor::Size> canvasSize() {
    std::lock_guard guard(buildLock());
    return layoutSlots().canvasSize;
}
} // namespace layout

pictor::GroupDrawable AspectRatio::drawing() const {
    std::lock_guard guard(buildLock());
    Slots& s = layoutSlots();
    // Built only while a body is built; without a layout there is nothing to place.
    if (!s.parentSize || !s.canvasSize)
        return group({});
    const pictor::Size parent = *s.parentSize;
    const pictor::Size canvas = *s.canvasSize;

    const pictor::Size fitted = fitting(parent);
    // Inset by the full weight: the stroke straddles the outline, so its outer edge lies on the
    // fitted box.
    const pictor::Rectangle rect(canvas.center(), fitted.width - weight, fitted.height - weight,
                                 pictor::Angle::degrees(0));
    const pictor::StyledShape styled = Grid(rect, rowType, columnType, clearParent)
                                           .fillColor(fillColor)
                                           .strokeColor(color)
                                           .strokeWidth(weight);

    std::vector<pictor::AnyDrawable> nested;
    {
        ParentRestorer restore(parent);
        s.parentSize = pictor::Size(fitted.width, fitted.height, 0.0);
        if (children) {
            nested.reserve(children->size());
            for (const AspectRatio& child : *children)
                nested.push_back(group({child.drawing()}));
        }
    }
    return group({styled, FauxDrawable(), group(std::move(nested)), FauxDrawable()});
}

pictor::AnyDrawable OverlayGen::body() const {
    std::lock_guard guard(buildLock());
    const pictor::StyledShape background = pictor::Rectangle(size_, pictor::Angle::degrees(0))
                                               .fillColor(backgroundColor_)
                                               .strokeWidth(0.0);
    layoutSlots().parentSize = size_;
    layoutSlots().canvasSize = size_;
    std::vector<pictor::AnyDrawable> lines;
    lines.reserve(ratios_.size());
    for (const AspectRatio& ratio : ratios_)
        lines.push_back(group({ratio.drawing()}));
    return group({background, FauxDrawable(), group(std::move(lines))});
}

QByteArray OverlayGen::render() const {
    const cgr::CoreGraphicsRenderer renderer(*this);
    return renderer.render(cgr::CoreGraphicsRenderer::FileType::png);
}

} // namespace overlay
