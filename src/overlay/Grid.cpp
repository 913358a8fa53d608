#include "Grid.h"

#include "PaintPlan.h"

#include <Pictor2/Line.h>

#include <cmath>
#include <limits>
#include <optional>

namespace overlay {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Offsets, from the side's start, that lie in [low, high].
struct Window {
    double low;
    double high;
};

// What of a side's lines the device shows, in offsets from the side's start: `shown` is the
// part of the side in view; lines up to `reach` beyond it still show (half their width and
// the antialiasing); lines within `covered` are painted over later; of lines closer than
// `pixel`, those at a multiple of the stride are kept. Kept lines that overlap become one band
// when `merge` allows it or when lines had to be left out.
struct LineView {
    Window shown;
    double reach;
    double pixel;
    double lineWidth;
    bool merge;
    std::optional<Window> covered;
};

// Paints the lines of `rule` that can show, in index order: `line` with a line's offset, or
// `band` with the two ends of a run of lines that overlap one another, painted as one.
template <class Line, class Band>
void paintShownLines(const LineRule& rule, const LineView& view, Line&& line, Band&& band) {
    const Window shown = view.shown;
    const double reach = view.reach;
    const double lineWidth = view.lineWidth;
    const std::optional<Window>& covered = view.covered;
    if (rule.isEmpty() || !(shown.low <= shown.high))
        return;
    const double stride = rule.stride(view.pixel);
    const double spacing = std::abs(rule.offset(stride) - rule.offset(0));
    const bool bands = (view.merge || stride > 1) && spacing <= lineWidth;
    const double span = shown.high - shown.low;
    // A line wider than the part shown covers it from farther away; of those only the nearest
    // one on each side is drawn, so the count stays bounded by the device.
    const double near = std::min(reach, span);
    const Window window{shown.low - near, shown.high + near};
    const auto isCovered = [&](double o) {
        return covered && o >= covered->low && o <= covered->high;
    };
    const auto run = [&](double from, double to) {
        const std::optional<LineRule::Range> r = rule.within(from, to, stride);
        if (!r)
            return;
        if (bands) {
            const double a = rule.offset(r->first);
            const double b = rule.offset(r->last);
            band(std::min(a, b) - lineWidth / 2, std::max(a, b) + lineWidth / 2);
            return;
        }
        for (double k = r->first; k <= r->last; k += stride)
            line(rule.offset(k));
    };
    const bool ascending = rule.ascending();
    std::optional<double> before, after; // the nearest lines beyond the window, offset-wise
    if (reach > near) {
        const double outside = std::nextafter(window.low, -infinity);
        if (const auto r = rule.within(-infinity, outside, stride))
            before = rule.offset(ascending ? r->last : r->first);
        const double past = std::nextafter(window.high, infinity);
        if (const auto r = rule.within(past, infinity, stride))
            after = rule.offset(ascending ? r->first : r->last);
    }
    const auto neighbour = [&](std::optional<double> o) {
        if (o && !isCovered(*o) && *o >= shown.low - reach && *o <= shown.high + reach)
            line(*o);
    };
    // Index order: rising offsets for a positive step, falling ones for a negative step.
    neighbour(ascending ? before : after);
    if (covered && covered->low <= covered->high) {
        const double belowCovered = std::nextafter(covered->low, -infinity);
        const double aboveCovered = std::nextafter(covered->high, infinity);
        if (ascending) {
            run(window.low, std::min(window.high, belowCovered));
            run(std::max(window.low, aboveCovered), window.high);
        } else {
            run(std::max(window.low, aboveCovered), window.high);
            run(window.low, std::min(window.high, belowCovered));
        }
    } else {
        run(window.low, window.high);
    }
    neighbour(ascending ? after : before);
}

// The offsets whose lines are painted over later: within `band` of the centre, measured from
// the side's start at `start`. None when the band is empty.
std::optional<Window> coveredBand(double centre, double start, double band) {
    if (!(band >= 0))
        return std::nullopt;
    return Window{centre - band - start, centre + band - start};
}

} // namespace

void Grid::setPaintPlan(std::shared_ptr<const PaintPlan> plan, std::size_t index) {
    plan_ = std::move(plan);
    planIndex_ = index;
}

std::vector<pictor::Line> Grid::rowLines(const pictor::VisibleArea& area) const {
    const auto p = baseRect.points();
    const LineRule rule(rowType, baseRect.height);
    std::vector<pictor::Line> lines;
    for (double o :
         linePositions(rule, area.minY - p[0].y, area.maxY - p[0].y, rule.stride(area.pixel)))
        lines.emplace_back(p[0].x, p[0].y + o, p[1].x, p[0].y + o);
    return lines;
}

std::vector<pictor::Line> Grid::columnLines(const pictor::VisibleArea& area) const {
    const auto p = baseRect.points();
    const LineRule rule(columnType, baseRect.width);
    std::vector<pictor::Line> lines;
    for (double o :
         linePositions(rule, area.minX - p[0].x, area.maxX - p[0].x, rule.stride(area.pixel)))
        lines.emplace_back(p[0].x + o, p[0].y, p[0].x + o, p[3].y);
    return lines;
}

void Grid::draw(pictor::DrawingContext& context) const {
    const pictor::VisibleArea area = context.visibleArea();
    for (const pictor::Line& line : rowLines(area))
        context.addShape(line);
    for (const pictor::Line& line : columnLines(area))
        context.addShape(line);
    context.addShape(baseRect);
}

void Grid::draw(platform::CGContext& context) const {
    const cgr::DeviceView view = cgr::DeviceView::of(context);
    if (view.empty)
        return; // nothing painted could show
    const bool upright = baseRect.rotation.radians() == 0;
    // The plan compares upright rectangles around the canvas centre.
    const PaintPlan::Hidden hidden =
        plan_ && upright ? plan_->hidden(planIndex_) : PaintPlan::Hidden{};
    const platform::CGRect rect = cgr::makeCGRect(baseRect);
    if (clearParent && !hidden.area)
        cgr::clearRect(context, rect, view);
    if (!upright) {
        cgr::draw(baseRect, context);
    } else {
        if (!hidden.area)
            cgr::fillRect(context, rect, view);
        if (!hidden.outline)
            cgr::strokeRect(context, rect, view);
    }

    const double width = context.lineWidth();
    if (hidden.lines || !(width > 0) || !std::isfinite(width))
        return; // lines of no width paint nothing
    const double reach = width / 2 + view.slack;
    // Overlapping lines of an opaque colour paint the same as one band over them all.
    const bool merge = context.strokeColor().alpha() >= 1;
    const auto p = baseRect.points();
    const platform::CGRect& v = view.visible;
    const auto fillBand = [&](const platform::CGRect& r) {
        context.saveGState();
        context.setFillColor(context.strokeColor());
        cgr::fillRect(context, r, view);
        context.restoreGState();
    };
    paintShownLines(
        LineRule(rowType, baseRect.height),
        {{v.origin.y - p[0].y, v.origin.y + v.size.height - p[0].y},
         reach,
         view.rowPixel,
         width,
         merge,
         coveredBand(baseRect.origin.y, p[0].y, hidden.rowBand)},
        [&](double o) {
            cgr::strokeLine(context, {p[0].x, p[0].y + o}, {p[1].x, p[0].y + o}, view);
        },
        [&](double from, double to) {
            fillBand(
                {std::min(p[0].x, p[1].x), p[0].y + from, std::abs(p[1].x - p[0].x), to - from});
        });
    paintShownLines(
        LineRule(columnType, baseRect.width),
        {{v.origin.x - p[0].x, v.origin.x + v.size.width - p[0].x},
         reach,
         view.columnPixel,
         width,
         merge,
         coveredBand(baseRect.origin.x, p[0].x, hidden.columnBand)},
        [&](double o) {
            cgr::strokeLine(context, {p[0].x + o, p[0].y}, {p[0].x + o, p[3].y}, view);
        },
        [&](double from, double to) {
            fillBand(
                {p[0].x + from, std::min(p[0].y, p[3].y), to - from, std::abs(p[3].y - p[0].y)});
        });
}

} // namespace overlay
