#include "Grid.h"

#include "PaintPlan.h"

#include <Pictor2/Line.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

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
// `pixel`, those at a multiple of the stride are kept.
struct LineView {
    Window shown;
    double reach;
    double pixel;
    double lineWidth;
    double alpha; // of the stroke colour, as painted (0 to 1)
    std::optional<Window> covered;
};

// Lines that overlap more than this many deep are painted as one band even in a translucent
// colour, so that the work stays bounded by the pixels whatever the weight.
constexpr double deepestOverlap = 8;

// Paints the lines of `rule` that can show, in index order: `line` with a line's offset, or
// `band` with the two ends of a run of overlapping lines and the alpha they build up, painted
// as one. Overlapping lines of an opaque colour paint exactly as their band does; in a
// translucent colour the band takes the alpha of as many layers as lines overlap. The lines
// drawn do not depend on the part shown, so a picture painted in parts matches the whole.
template <class Line, class Band>
void paintShownLines(const LineRule& rule, const LineView& view, Line&& line, Band&& band) {
    const Window shown = view.shown;
    const double lineWidth = view.lineWidth;
    if (rule.isEmpty() || !(shown.low <= shown.high))
        return;
    const double stride = rule.stride(view.pixel);
    const double step = std::abs(rule.offset(1) - rule.offset(0));
    const double spacing = std::abs(rule.offset(stride) - rule.offset(0));
    const double overlap = lineWidth / step; // lines covering a point inside the grid
    const bool opaque = view.alpha >= 1;
    const bool bands = spacing <= lineWidth && (opaque || stride > 1 || overlap > deepestOverlap);
    const double bandAlpha = opaque ? 1 : 1 - std::pow(1 - view.alpha, overlap);
    const Window window{shown.low - view.reach, shown.high + view.reach};
    const auto run = [&](double from, double to) {
        const std::optional<LineRule::Range> r = rule.within(from, to, stride);
        if (!r)
            return;
        if (bands) {
            const double a = rule.offset(r->first);
            const double b = rule.offset(r->last);
            band(std::min(a, b) - lineWidth / 2, std::max(a, b) + lineWidth / 2, bandAlpha);
            return;
        }
        for (double k = r->first; k <= r->last; k += stride)
            line(rule.offset(k));
    };
    const std::optional<Window>& covered = view.covered;
    if (!covered || !(covered->low <= covered->high)) {
        run(window.low, window.high);
        return;
    }
    // Index order: rising offsets for a positive step, falling ones for a negative step.
    const double belowCovered = std::nextafter(covered->low, -infinity);
    const double aboveCovered = std::nextafter(covered->high, infinity);
    if (rule.ascending()) {
        run(window.low, std::min(window.high, belowCovered));
        run(std::max(window.low, aboveCovered), window.high);
    } else {
        run(std::max(window.low, aboveCovered), window.high);
        run(window.low, std::min(window.high, belowCovered));
    }
}

// The offsets whose lines are painted over later: within `band` of the centre, measured from
// the side's start at `start`. None when the band is empty.
std::optional<Window> coveredBand(double centre, double start, double band) {
    if (!(band >= 0))
        return std::nullopt;
    return Window{centre - band - start, centre + band - start};
}

// Paints `paint` over the rectangle `rect` (standardized), leaving out the part of a centred
// rectangle of half extents `halfWidth` × `halfHeight` around `centre` that later frame lines
// erase or fill opaquely whole: of that part, what lies a device pixel or more inside its
// edges, cut to whole device pixels. No pixel left out can show, and every pixel painted lies
// whole in one of the pieces painted, so it gets exactly what painting the whole rectangle gives
// it. Without an axis-aligned view, or with nothing to leave out, the whole rectangle is painted.
template <class Paint>
void paintAround(const platform::CGRect& rect, const platform::CGPoint& centre, double halfWidth,
                 double halfHeight, const platform::CGAffineTransform& toDevice,
                 const cgr::DeviceView& view, Paint&& paint) {
    const auto whole = [&] { paint(rect); };
    if (!(halfWidth > 0) || !(halfHeight > 0) || !view.axisAligned)
        return whole();
    const platform::CGAffineTransform toUser = toDevice.inverted();
    const platform::CGPoint a = toDevice.apply({centre.x - halfWidth, centre.y - halfHeight});
    const platform::CGPoint b = toDevice.apply({centre.x + halfWidth, centre.y + halfHeight});
    const double left = std::ceil(std::min(a.x, b.x)) + 1;
    const double right = std::floor(std::max(a.x, b.x)) - 1;
    const double top = std::ceil(std::min(a.y, b.y)) + 1;
    const double bottom = std::floor(std::max(a.y, b.y)) - 1;
    if (!(left < right) || !(top < bottom))
        return whole();
    const platform::CGPoint p = toUser.apply({left, top});
    const platform::CGPoint q = toUser.apply({right, bottom});
    const double x0 = rect.origin.x, x1 = rect.origin.x + rect.size.width;
    const double y0 = rect.origin.y, y1 = rect.origin.y + rect.size.height;
    const double hx0 = std::max(std::min(p.x, q.x), x0), hx1 = std::min(std::max(p.x, q.x), x1);
    const double hy0 = std::max(std::min(p.y, q.y), y0), hy1 = std::min(std::max(p.y, q.y), y1);
    if (!std::isfinite(hx0) || !std::isfinite(hx1) || !std::isfinite(hy0) || !std::isfinite(hy1) ||
        !(hx0 < hx1) || !(hy0 < hy1))
        return whole();
    if (y0 < hy0)
        paint({x0, y0, x1 - x0, hy0 - y0});
    if (hy1 < y1)
        paint({x0, hy1, x1 - x0, y1 - hy1});
    if (x0 < hx0)
        paint({x0, hy0, hx0 - x0, hy1 - hy0});
    if (hx1 < x1)
        paint({hx1, hy0, x1 - hx1, hy1 - hy0});
}

// The whole-pixel edges at or after, and at or before, where a rasterizer puts an edge at
// `edge`. Qt's rasterizers round positions to 64ths or 65536ths of a pixel: an edge on a whole
// pixel but for the last bits of a double stays on it, and any other is taken a 64th of a pixel
// toward the worse side.
constexpr double onPixel = 1e-6;
double wholeAtOrAfter(double edge) {
    const double n = std::round(edge);
    return std::abs(edge - n) <= onPixel ? n : std::ceil(edge + 1.0 / 64);
}
double wholeAtOrBefore(double edge) {
    const double n = std::round(edge);
    return std::abs(edge - n) <= onPixel ? n : std::floor(edge - 1.0 / 64);
}

// Whether every device pixel that paint within the centred rectangle of half extents
// `halfWidth` × `halfHeight` can touch, antialiasing included, lies whole inside the centred
// rectangle `coverHalfWidth` × `coverHalfHeight`, or outside the part of the device shown.
bool coversWhole(const platform::CGPoint& centre, double halfWidth, double halfHeight,
                 double coverHalfWidth, double coverHalfHeight,
                 const platform::CGAffineTransform& toDevice, const cgr::DeviceView& view) {
    if (!view.axisAligned || !(halfWidth >= 0) || !(halfHeight >= 0))
        return false;
    struct Box {
        double x0, x1, y0, y1;
        bool finite() const {
            return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1);
        }
    };
    const auto deviceBox = [&](double x0, double y0, double x1, double y1) {
        const platform::CGPoint a = toDevice.apply({x0, y0});
        const platform::CGPoint b = toDevice.apply({x1, y1});
        return Box{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    };
    const Box paint = deviceBox(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                                centre.y + halfHeight);
    const Box cover = deviceBox(centre.x - coverHalfWidth, centre.y - coverHalfHeight,
                                centre.x + coverHalfWidth, centre.y + coverHalfHeight);
    const platform::CGRect& v = view.visible;
    const Box shown =
        deviceBox(v.origin.x, v.origin.y, v.origin.x + v.size.width, v.origin.y + v.size.height);
    if (!paint.finite() || !cover.finite() || !shown.finite())
        return false;
    // Along one axis: the pixels touched, of those shown, lie within those covered whole.
    const auto within = [](double p0, double p1, double c0, double c1, double s0, double s1) {
        const double touched0 = std::max(wholeAtOrBefore(p0), std::floor(s0));
        const double touched1 = std::min(wholeAtOrAfter(p1), std::ceil(s1));
        if (!(touched0 < touched1))
            return true; // none of them is shown
        return wholeAtOrAfter(c0) <= touched0 && touched1 <= wholeAtOrBefore(c1);
    };
    return within(paint.x0, paint.x1, cover.x0, cover.x1, shown.x0, shown.x1) &&
           within(paint.y0, paint.y1, cover.y0, cover.y1, shown.y0, shown.y1);
}

// What of a frame line later ones paint over: the plan's findings, and what the covers of an
// erase and a stroke together hide on this device's pixels.
struct Hiding {
    bool area = false;
    bool outline = false;
    bool lines = false;
    double rowBand = -1;
    double columnBand = -1;
    // Of an area that is painted, the centred part later frame lines paint over whole.
    double coverHalfWidth = -1;
    double coverHalfHeight = -1;
};

Hiding hidingOn(const PaintPlan::Hidden& h, const pictor::Rectangle& rect, bool hasLines,
                const platform::CGAffineTransform& toDevice, const cgr::DeviceView& view) {
    Hiding result;
    const platform::CGPoint centre{rect.origin.x, rect.origin.y};
    const double halfWidth = std::abs(rect.width) / 2;
    const double halfHeight = std::abs(rect.height) / 2;
    // User units that span one device pixel, and a pixel and a bit: a line held that far
    // inside a cover's edge touches only pixels the cover paints whole.
    const double devicePixel = std::max(view.columnPixel, view.rowPixel);
    // A line thinner than a device pixel is painted as one pixel wide (Qt's thin pens).
    const double half = std::max(h.halfLine, devicePixel);
    const double margin = devicePixel * (1 + 1.0 / 32);
    // A solid cover holds where its line is at least two device pixels wide; `holds` whether it
    // covers every pixel of the centred rectangle `w` × `hh` besides.
    const bool pixelsKnown = !view.empty && view.axisAligned;
    const auto solid = [&](const PaintPlan::Solid& cover) {
        return pixelsKnown && cover.halfWidth > 0 && cover.halfHeight > 0 &&
               cover.halfLine >= devicePixel;
    };
    const auto holds = [&](const PaintPlan::Solid& cover, double w, double hh) {
        return solid(cover) &&
               coversWhole(centre, w, hh, cover.halfWidth, cover.halfHeight, toDevice, view);
    };

    // The plan's own findings hold on the device where the edges they compare fall on whole
    // pixels; the solid covers are checked on the pixels.
    result.area = h.area || holds(h.solidArea, halfWidth, halfHeight);
    if (!result.area) {
        // The plan keeps a solid cover of the area only where it holds more than the other.
        const bool bySolid = solid(h.solidArea);
        result.coverHalfWidth = bySolid ? h.solidArea.halfWidth : h.areaCoverHalfWidth;
        result.coverHalfHeight = bySolid ? h.solidArea.halfHeight : h.areaCoverHalfHeight;
    }
    result.outline = h.outline || holds(h.solidOutline, halfWidth + half, halfHeight + half);
    result.lines = h.lines || !hasLines;
    result.rowBand = h.rowBand;
    result.columnBand = h.columnBand;
    // Rows and columns under a later frame line's erase and stroke together: held a pixel and
    // a bit inside, along and across.
    if (solid(h.rowSolid) && h.rowSolid.halfWidth >= halfWidth + margin)
        result.rowBand = std::max(result.rowBand, h.rowSolid.halfHeight - half - margin);
    if (solid(h.columnSolid) && h.columnSolid.halfHeight >= halfHeight + margin)
        result.columnBand = std::max(result.columnBand, h.columnSolid.halfWidth - half - margin);
    return result;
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

bool Grid::paintsNothing(const platform::CGContext& context) const {
    if (!plan_ || baseRect.rotation.radians() != 0)
        return false;
    const cgr::DeviceView view = cgr::DeviceView::of(context);
    const Hiding hiding = hidingOn(plan_->hidden(planIndex_), baseRect, hasLines(),
                                   context.userSpaceToDeviceSpaceTransform(), view);
    return hiding.area && hiding.outline && hiding.lines;
}

bool Grid::hasLines() const {
    return !(rowType == GridType::none() && columnType == GridType::none());
}

void Grid::draw(platform::CGContext& context) const {
    const cgr::DeviceView view = cgr::DeviceView::of(context);
    if (view.empty)
        return; // nothing painted could show
    const bool upright = baseRect.rotation.radians() == 0;
    const platform::CGRect rect = cgr::makeCGRect(baseRect);
    const platform::CGPoint centre{baseRect.origin.x, baseRect.origin.y};
    const platform::CGAffineTransform toDevice = context.userSpaceToDeviceSpaceTransform();
    // The plan compares upright rectangles around the canvas centre.
    const Hiding hidden =
        plan_ && upright ? hidingOn(plan_->hidden(planIndex_), baseRect, hasLines(), toDevice, view)
                         : Hiding{};
    // The erase and the fill, without the part later frame lines paint over.
    const auto paintArea = [&](auto&& paint) {
        paintAround(rect.standardized(), centre, hidden.coverHalfWidth, hidden.coverHalfHeight,
                    toDevice, view, paint);
    };
    if (clearParent && !hidden.area)
        paintArea([&](const platform::CGRect& r) { cgr::clearRect(context, r, view); });
    if (!upright) {
        cgr::draw(baseRect, context);
    } else {
        // A fill of no alpha changes no pixel.
        const std::optional<platform::CGColor> fill = context.fillColor();
        if (!hidden.area && !(fill && fill->alpha() <= 0))
            paintArea([&](const platform::CGRect& r) { cgr::fillRect(context, r, view); });
        if (!hidden.outline)
            cgr::strokeRect(context, rect, view);
    }

    const double width = context.lineWidth();
    if (hidden.lines || !(width > 0) || !std::isfinite(width))
        return; // lines of no width paint nothing
    const double reach = width / 2 + view.slack;
    const platform::CGColor& stroke = context.strokeColor();
    const double alpha = std::clamp(std::isnan(stroke.alpha()) ? 0.0 : stroke.alpha(), 0.0, 1.0);
    const auto p = baseRect.points();
    const platform::CGRect& v = view.visible;
    const auto fillBand = [&](const platform::CGRect& r, double bandAlpha) {
        const auto c = stroke.components();
        context.saveGState();
        context.setFillColor(c.size() == 4
                                 ? platform::CGColor::genericRGB(c[0], c[1], c[2], bandAlpha)
                                 : platform::CGColor::genericGray(c[0], bandAlpha));
        cgr::fillRect(context, r, view);
        context.restoreGState();
    };
    paintShownLines(
        LineRule(rowType, baseRect.height),
        {{v.origin.y - p[0].y, v.origin.y + v.size.height - p[0].y},
         reach,
         view.rowPixel,
         width,
         alpha,
         coveredBand(baseRect.origin.y, p[0].y, hidden.rowBand)},
        [&](double o) {
            cgr::strokeLine(context, {p[0].x, p[0].y + o}, {p[1].x, p[0].y + o}, view);
        },
        [&](double from, double to, double bandAlpha) {
            fillBand(
                {std::min(p[0].x, p[1].x), p[0].y + from, std::abs(p[1].x - p[0].x), to - from},
                bandAlpha);
        });
    paintShownLines(
        LineRule(columnType, baseRect.width),
        {{v.origin.x - p[0].x, v.origin.x + v.size.width - p[0].x},
         reach,
         view.columnPixel,
         width,
         alpha,
         coveredBand(baseRect.origin.x, p[0].x, hidden.columnBand)},
        [&](double o) {
            cgr::strokeLine(context, {p[0].x + o, p[0].y}, {p[0].x + o, p[3].y}, view);
        },
        [&](double from, double to, double bandAlpha) {
            fillBand(
                {p[0].x + from, std::min(p[0].y, p[3].y), to - from, std::abs(p[3].y - p[0].y)},
                bandAlpha);
        });
}

} // namespace overlay
