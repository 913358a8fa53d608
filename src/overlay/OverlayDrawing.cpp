// The overlay's drawable tree: the background, then every frame line fitted into its parent and
// centred on the canvas, with its nested frame lines after it.

#include "AspectRatio.h"
#include "FauxDrawable.h"
#include "Grid.h"
#include "LayoutSlots.h"
#include "OverlayGen.h"
#include "PaintPlan.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <memory>
#include <mutex>

namespace overlay {

namespace {

struct Slots {
    std::optional<pictor::Size> parentSize;
    std::optional<pictor::Size> canvasSize;
};

// Guards the slots' reads and writes; a build passes its sizes down and holds no lock.
std::mutex& slotsLock() {
    static std::mutex lock;
    return lock;
}

Slots& layoutSlots() {
    static Slots shared;
    return shared;
}

pictor::GroupDrawable group(std::vector<pictor::AnyDrawable> shapes) {
    return pictor::GroupDrawable(std::move(shapes));
}

bool opaque(const pictor::Color& color) {
    return color.alpha() >= 1;
}

// Builds frame lines' drawings: each is fitted into `parent` and centred on `canvas`, and its
// nested frame lines are fitted into its fitted box. Every frame line gets its entry in the
// paint plan, in painting order.
class FrameBuilder {
public:
    explicit FrameBuilder(pictor::Size canvas)
        : canvas_(canvas), plan_(std::make_shared<PaintPlan>()) {}

    pictor::GroupDrawable drawing(const AspectRatio& ratio, const pictor::Size& parent) {
        const pictor::Size fitted = ratio.fitting(parent);
        // Inset by the full weight: the stroke straddles the outline, so its outer edge lies on
        // the fitted box.
        const pictor::Rectangle rect(canvas_.center(), fitted.width - ratio.weight,
                                     fitted.height - ratio.weight, pictor::Angle::degrees(0));
        Grid grid(rect, ratio.rowType, ratio.columnType, ratio.clearParent);
        grid.setPaintPlan(plan_,
                          plan_->add({rect.width, rect.height, ratio.weight, ratio.clearParent,
                                      opaque(ratio.fillColor), opaque(ratio.color), ratio.rowType,
                                      ratio.columnType}));
        const pictor::StyledShape styled =
            grid.fillColor(ratio.fillColor).strokeColor(ratio.color).strokeWidth(ratio.weight);

        // Nested frame lines are fitted into the whole fitted box and ignore any margin.
        const pictor::Size box(fitted.width, fitted.height, 0.0);
        std::vector<pictor::AnyDrawable> nested;
        if (ratio.children) {
            nested.reserve(ratio.children->size());
            for (const AspectRatio& child : *ratio.children)
                nested.push_back(group({drawing(child, box)}));
        }
        return group({styled, FauxDrawable(), group(std::move(nested)), FauxDrawable()});
    }

    // Once every frame line is built.
    void finish() { plan_->finish(); }

private:
    pictor::Size canvas_;
    std::shared_ptr<PaintPlan> plan_;
};

} // namespace

namespace layout {
std::optional<pictor::Size> parentSize() {
    const std::lock_guard guard(slotsLock());
    return layoutSlots().parentSize;
}
std::optional<pictor::Size> canvasSize() {
    const std::lock_guard guard(slotsLock());
    return layoutSlots().canvasSize;
}
} // namespace layout

pictor::GroupDrawable AspectRatio::drawing() const {
    const std::optional<pictor::Size> parent = layout::parentSize();
    const std::optional<pictor::Size> canvas = layout::canvasSize();
    // Built only while a body is built; without a layout there is nothing to place.
    if (!parent || !canvas)
        return group({});
    FrameBuilder builder(*canvas);
    pictor::GroupDrawable result = builder.drawing(*this, *parent);
    builder.finish();
    return result;
}

pictor::AnyDrawable OverlayGen::body() const {
    const pictor::StyledShape background = pictor::Rectangle(size_, pictor::Angle::degrees(0))
                                               .fillColor(backgroundColor_)
                                               .strokeWidth(0.0);
    {
        const std::lock_guard guard(slotsLock());
        layoutSlots().parentSize = size_;
        layoutSlots().canvasSize = size_;
    }
    FrameBuilder builder(size_);
    std::vector<pictor::AnyDrawable> lines;
    lines.reserve(ratios_.size());
    for (const AspectRatio& ratio : ratios_)
        lines.push_back(group({builder.drawing(ratio, size_)}));
    builder.finish();
    return group({background, FauxDrawable(), group(std::move(lines))});
}

QByteArray OverlayGen::render() const {
    const cgr::CoreGraphicsRenderer renderer(*this);
    return renderer.render(cgr::CoreGraphicsRenderer::FileType::png);
}

} // namespace overlay
