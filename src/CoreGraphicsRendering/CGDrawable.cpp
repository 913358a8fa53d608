#include "CGDrawable.h"

#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/MatrixTransformation.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace cgr {

namespace {

// The drawable's own CoreGraphics form, if it has one. Every shape of a picture is asked this
// in every band: whether a type has that form is kept per type (and per thread), so a type
// without one costs no failed cast after the first.
const CGDrawable* ownForm(const pictor::Drawable& d) {
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info& type = typeid(d);
    for (const auto& [seen, has] : known)
        if (seen == &type)
            return has ? dynamic_cast<const CGDrawable*>(&d) : nullptr;
    const auto* own = dynamic_cast<const CGDrawable*>(&d);
    known.emplace_back(&type, own != nullptr);
    return own;
}

// The library's drawables are final classes: their type answers at once which they are.
template <class T> const T* exactly(const pictor::Drawable& d) {
    return typeid(d) == typeid(T) ? static_cast<const T*>(&d) : nullptr;
}

} // namespace

bool isCGDrawable(const pictor::Drawable& d) {
    return exactly<pictor::GroupDrawable>(d) || exactly<pictor::StyledShape>(d) ||
           exactly<pictor::Rectangle>(d) || exactly<pictor::Line>(d) || ownForm(d);
}

bool drawCG(const pictor::Drawable& d, platform::CGContext& context, bool debug) {
    if (const auto* group = exactly<pictor::GroupDrawable>(d)) {
        draw(*group, context);
        return true;
    }
    if (const auto* styled = exactly<pictor::StyledShape>(d)) {
        draw(*styled, context);
        return true;
    }
    if (const auto* rectangle = exactly<pictor::Rectangle>(d)) {
        draw(*rectangle, context);
        return true;
    }
    if (const auto* line = exactly<pictor::Line>(d)) {
        draw(*line, context);
        return true;
    }
    if (const CGDrawable* own = ownForm(d)) {
        if (debug)
            own->debugDraw(context);
        else
            own->draw(context);
        return true;
    }
    return false;
}

void draw(const pictor::GroupDrawable& group, platform::CGContext& context) {
    for (const pictor::AnyDrawable& shape : group.shapes())
        drawCG(shape.get(), context);
}

void draw(const pictor::StyledShape& shape, platform::CGContext& context) {
    if (const CGDrawable* own = ownForm(shape.shape().get()); own && own->paintsNothing(context))
        return;
    context.saveGState();
    if (const auto c = shape.strokeColor())
        context.setRGBStrokeColor(c->red(), c->green(), c->blue(), c->alpha());
    if (const auto w = shape.strokeWidth())
        context.setLineWidth(*w);
    if (const auto c = shape.fillColor())
        context.setRGBFillColor(c->red(), c->green(), c->blue(), c->alpha());
    drawCG(shape.shape().get(), context);
    context.restoreGState();
}

void draw(const pictor::Rectangle& rectangle, platform::CGContext& context) {
    const platform::CGRect rect{rectangle.origin.x - rectangle.width / 2,
                                rectangle.origin.y - rectangle.height / 2, rectangle.width,
                                rectangle.height};
    context.saveGState();
    if (const double radians = rectangle.rotation.radians(); radians != 0) {
        context.translateCTM(rectangle.origin.x, rectangle.origin.y);
        context.rotateCTM(radians);
        context.translateCTM(-rectangle.origin.x, -rectangle.origin.y);
    }
    const DeviceView view = DeviceView::of(context);
    fillRect(context, rect, view);
    strokeRect(context, rect, view);
    context.restoreGState();
}

void draw(const pictor::Line& line, platform::CGContext& context) {
    strokeLine(context, {line.start.x, line.start.y}, {line.end.x, line.end.y},
               DeviceView::of(context));
}

platform::CGRect makeCGRect(const pictor::Rectangle& r) {
    const pictor::Vector corner(-r.width / 2, -r.height / 2, 1,
                                pictor::MatrixTransformation::translate(r.origin));
    return {corner.x, corner.y, r.width, r.height};
}

namespace {

bool finite(double v) {
    return std::isfinite(v);
}

// An interval of user space, ends included.
struct Span {
    double low;
    double high;
};

// The two ends of a side in order; none when an end is not a number.
std::optional<Span> ends(double origin, double size) {
    const double a = origin;
    const double b = origin + size;
    if (std::isnan(a) || std::isnan(b))
        return std::nullopt;
    return Span{std::min(a, b), std::max(a, b)};
}

// The part of a box that reaches the device: an axis-aligned rectangle clipped to the visible
// box grown by the view's slack. None when nothing of it is left.
std::optional<platform::CGRect> clipped(const platform::CGRect& rect, const DeviceView& view) {
    if (view.empty)
        return std::nullopt;
    const auto x = ends(rect.origin.x, rect.size.width);
    const auto y = ends(rect.origin.y, rect.size.height);
    if (!x || !y)
        return std::nullopt;
    const double x0 = std::max(x->low, view.visible.origin.x - view.slack);
    const double x1 =
        std::min(x->high, view.visible.origin.x + view.visible.size.width + view.slack);
    const double y0 = std::max(y->low, view.visible.origin.y - view.slack);
    const double y1 =
        std::min(y->high, view.visible.origin.y + view.visible.size.height + view.slack);
    if (!(x0 < x1) || !(y0 < y1))
        return std::nullopt;
    return platform::CGRect(x0, y0, x1 - x0, y1 - y0);
}

bool strokes(const platform::CGContext& context) {
    const double width = context.lineWidth();
    return width > 0 && finite(width);
}

} // namespace

DeviceView DeviceView::of(const platform::CGContext& context) {
    DeviceView view;
    const platform::CGAffineTransform m = context.userSpaceToDeviceSpaceTransform();
    const double det = m.a * m.d - m.b * m.c;
    const platform::CGRect box = context.clipBoundingBox();
    if (!finite(det) || det == 0 || !(box.size.width > 0) || !(box.size.height > 0))
        return view;
    view.visible = box.standardized();
    view.empty = false;
    // Lines x = c and x = c + dx lie |det| * dx / |m(0, 1)| device pixels apart; likewise rows.
    view.columnPixel = std::hypot(m.c, m.d) / std::abs(det);
    view.rowPixel = std::hypot(m.a, m.b) / std::abs(det);
    // The smallest stretch of the transform: one device pixel spans at most 1 / it user units.
    const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    const double smallest =
        std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2));
    view.slack = smallest > 0 ? 3 / smallest : INFINITY;
    if (!finite(view.columnPixel) || !finite(view.rowPixel) || std::isnan(view.slack))
        view.empty = true;
    view.axisAligned = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
    return view;
}

void fillRect(platform::CGContext& context, const platform::CGRect& rect, const DeviceView& view) {
    if (const auto part = clipped(rect, view))
        context.fillRects({&*part, 1});
}

void clearRect(platform::CGContext& context, const platform::CGRect& rect, const DeviceView& view) {
    if (const auto part = clipped(rect, view))
        context.clearRect(*part);
}

void strokeRect(platform::CGContext& context, const platform::CGRect& rect,
                const DeviceView& view) {
    if (view.empty || !strokes(context) || !rect.isFinite())
        return;
    const double half = context.lineWidth() / 2;
    const platform::CGRect r = rect.standardized();
    const double x0 = r.origin.x, x1 = r.origin.x + r.size.width;
    const double y0 = r.origin.y, y1 = r.origin.y + r.size.height;
    const double reach = half + view.slack;
    const platform::CGRect& v = view.visible;
    if (x0 >= v.origin.x - reach && x1 <= v.origin.x + v.size.width + reach &&
        y0 >= v.origin.y - reach && y1 <= v.origin.y + v.size.height + reach) {
        context.strokeRect(rect);
        return;
    }
    const double bx0 = v.origin.x - reach, bx1 = v.origin.x + v.size.width + reach;
    const double by0 = v.origin.y - reach, by1 = v.origin.y + v.size.height + reach;
    if (half <= std::max(v.size.width, v.size.height)) {
        // Sides moved to the grown box lie beyond the device with all their stroke.
        const double cx0 = std::max(x0, bx0), cx1 = std::min(x1, bx1);
        const double cy0 = std::max(y0, by0), cy1 = std::min(y1, by1);
        if (cx0 <= cx1 && cy0 <= cy1)
            context.strokeRect({cx0, cy0, cx1 - cx0, cy1 - cy0});
        return;
    }
    // A line wider than the device: the stroke is the band between the outline grown and
    // shrunk by half the line width (the corners of a rectangle's mitred outline are square);
    // fill what of it reaches the device.
    const auto outer =
        clipped({x0 - half, y0 - half, x1 - x0 + 2 * half, y1 - y0 + 2 * half}, view);
    if (!outer)
        return;
    std::optional<platform::CGRect> inner;
    if (x0 + half < x1 - half && y0 + half < y1 - half)
        inner = clipped({x0 + half, y0 + half, x1 - x0 - 2 * half, y1 - y0 - 2 * half}, view);
    context.saveGState();
    context.setFillColor(context.strokeColor());
    context.beginPath();
    const auto corners = [&](const platform::CGRect& b, bool clockwise) {
        const double l = b.origin.x, t = b.origin.y;
        const double rr = l + b.size.width, bb = t + b.size.height;
        context.moveTo(l, t);
        if (clockwise) {
            context.addLineTo(rr, t);
            context.addLineTo(rr, bb);
            context.addLineTo(l, bb);
        } else {
            context.addLineTo(l, bb);
            context.addLineTo(rr, bb);
            context.addLineTo(rr, t);
        }
        context.closePath();
    };
    corners(*outer, true);
    if (inner)
        corners(*inner, false); // wound the other way: a hole under the non-zero rule
    context.fillPath();
    context.restoreGState();
}

void strokeLine(platform::CGContext& context, platform::CGPoint start, platform::CGPoint end,
                const DeviceView& view) {
    if (view.empty || !strokes(context))
        return;
    if (!finite(start.x) || !finite(start.y) || !finite(end.x) || !finite(end.y))
        return;
    if (start.x != end.x && start.y != end.y) {
        // A slanted line is left whole: moving its ends would move its antialiased edges.
        context.moveTo(start.x, start.y);
        context.addLineTo(end.x, end.y);
        context.strokePath();
        return;
    }
    // Clip the segment to the visible box grown by half the line width and the slack: what
    // lies beyond that cannot reach the device (Liang-Barsky).
    const double reach = context.lineWidth() / 2 + view.slack;
    const platform::CGRect& v = view.visible;
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, start.x - (v.origin.x - reach)) ||
        !edge(dx, v.origin.x + v.size.width + reach - start.x) ||
        !edge(-dy, start.y - (v.origin.y - reach)) ||
        !edge(dy, v.origin.y + v.size.height + reach - start.y) || !(t0 <= t1))
        return;
    const platform::CGPoint from = start;
    if (t0 > 0)
        start = {from.x + t0 * dx, from.y + t0 * dy};
    if (t1 < 1)
        end = {from.x + t1 * dx, from.y + t1 * dy};
    context.moveTo(start.x, start.y);
    context.addLineTo(end.x, end.y);
    context.strokePath();
}

} // namespace cgr
