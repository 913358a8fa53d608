#include "PaintPlan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>

namespace overlay {

namespace {

constexpr double none = std::numeric_limits<double>::lowest();

// Rectangles around one centre, by their half extents, keeping only those that no other one
// holds: as the half width grows the half height falls, so the tallest one at least so wide and
// the widest one at least so tall are each one look-up.
class Staircase {
public:
    // The half height of the tallest rectangle at least `halfWidth` wide; `none` when none is.
    double tallest(double halfWidth) const {
        const auto it = byWidth_.lower_bound(halfWidth);
        return it == byWidth_.end() ? none : it->second;
    }
    // The half width of the widest rectangle at least `halfHeight` tall; `none` when none is.
    double widest(double halfHeight) const {
        const auto it = byHeight_.lower_bound(halfHeight);
        return it == byHeight_.end() ? none : it->second;
    }
    void add(double halfWidth, double halfHeight) {
        if (tallest(halfWidth) >= halfHeight)
            return; // another one holds it
        // Those it holds are the narrower ones that are not taller: the run just below it.
        auto it = byWidth_.upper_bound(halfWidth);
        while (it != byWidth_.begin()) {
            const auto previous = std::prev(it);
            if (previous->second > halfHeight)
                break;
            byHeight_.erase(previous->second);
            it = byWidth_.erase(previous);
        }
        byWidth_[halfWidth] = halfHeight;
        byHeight_[halfHeight] = halfWidth;
    }

private:
    std::map<double, double> byWidth_;  // half width to half height
    std::map<double, double> byHeight_; // half height to half width
};

bool known(const PaintPlan::Frame& f) {
    return !std::isnan(f.width) && !std::isnan(f.height);
}

// Half the width of what a frame line strokes; 0 when it strokes nothing.
double halfLine(const PaintPlan::Frame& f) {
    return f.weight > 0 && std::isfinite(f.weight) ? f.weight / 2 : 0;
}

} // namespace

std::size_t PaintPlan::add(const Frame& frame) {
    frames_.push_back(frame);
    return frames_.size() - 1;
}

void PaintPlan::finish() {
    using Key = std::tuple<double, double, int, std::int64_t, int, std::int64_t>;
    std::map<Key, double> widestStroke; // opaque strokes of later frame lines, by their shape
    Staircase later; // what the frame lines after the one at hand erase or fill opaquely
    hidden_.assign(frames_.size(), Hidden{});
    for (std::size_t k = frames_.size(); k-- > 0;) {
        const Frame& f = frames_[k];
        if (!known(f))
            continue;
        Hidden& h = hidden_[k];
        const double half = halfLine(f);
        const double halfWidth = std::abs(f.width) / 2;
        const double halfHeight = std::abs(f.height) / 2;
        // Lines start from the first corner, which the signs of the sides choose.
        const Key key{f.width,
                      f.height,
                      int(f.rowType.kind()),
                      f.rowType.count(),
                      int(f.columnType.kind()),
                      f.columnType.count()};
        const auto stroke = widestStroke.find(key);
        const bool covered = stroke != widestStroke.end() && stroke->second >= f.weight;
        const double tallest = later.tallest(halfWidth);
        h.area = tallest >= halfHeight;
        h.outline = covered || later.tallest(halfWidth + half) >= halfHeight + half;
        h.lines = covered;
        // A row line spans the frame's width: an erase at least that wide hides the rows that
        // lie inside it with their full width. Likewise the columns.
        const double widest = later.widest(halfHeight);
        h.rowBand = tallest - half;
        h.columnBand = widest - half;
        if (!h.area) {
            // The larger of the two covered parts: as wide as the area and as tall as the
            // tallest erase at least that wide, or as tall and as wide as the widest one.
            const double tall = std::min(tallest, halfHeight);
            const double wide = std::min(widest, halfWidth);
            if (tall > 0 && halfWidth * tall >= std::max(wide, 0.0) * halfHeight) {
                h.areaCoverHalfWidth = halfWidth;
                h.areaCoverHalfHeight = tall;
            } else if (wide > 0) {
                h.areaCoverHalfWidth = wide;
                h.areaCoverHalfHeight = halfHeight;
            }
        }

        if (f.erases || f.opaqueFill)
            later.add(halfWidth, halfHeight);
        if (f.opaqueStroke && !std::isnan(f.weight) &&
            (stroke == widestStroke.end() || stroke->second < f.weight))
            widestStroke[key] = f.weight;
    }
}

PaintPlan::Hidden PaintPlan::hidden(std::size_t index) const {
    return index < hidden_.size() ? hidden_[index] : Hidden{};
}

} // namespace overlay
