#include "PaintPlan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace overlay {

namespace {

constexpr double none = std::numeric_limits<double>::lowest();

// How many of the later covers narrower and flatter than an area are weighed as its covered
// part: a bound on the work per frame line, whatever the number of frame lines.
constexpr int insideLookups = 64;

// Rectangles around one centre, by their half extents, keeping only those that no other one
// holds: as the half width grows the half height falls, so the tallest one at least so wide and
// the widest one at least so tall are each one look-up. Each keeps a number of its own, the
// half line width it relies upon.
class Staircase {
public:
    using Step = PaintPlan::Solid;

    // The tallest rectangle at least `halfWidth` wide.
    std::optional<Step> tallest(double halfWidth) const {
        const auto it = byWidth_.lower_bound(halfWidth);
        if (it == byWidth_.end())
            return std::nullopt;
        return Step{it->first, it->second.first, it->second.second};
    }
    // The widest rectangle at least `halfHeight` tall.
    std::optional<Step> widest(double halfHeight) const {
        const auto it = byHeight_.lower_bound(halfHeight);
        if (it == byHeight_.end())
            return std::nullopt;
        return tallest(it->second);
    }
    double tallestHeight(double halfWidth) const {
        const auto step = tallest(halfWidth);
        return step ? step->halfHeight : none;
    }
    double widestWidth(double halfHeight) const {
        const auto step = widest(halfHeight);
        return step ? step->halfWidth : none;
    }
    // Calls `f` with each of the widest `most` rectangles that are both narrower and flatter
    // than `halfWidth` × `halfHeight`.
    template <class F> void eachInside(double halfWidth, double halfHeight, int most, F&& f) const {
        auto it = byWidth_.lower_bound(halfWidth);
        for (int seen = 0; seen < most && it != byWidth_.begin(); ++seen) {
            --it;
            if (it->second.first >= halfHeight)
                return; // this one and all narrower ones are as tall
            f(Step{it->first, it->second.first, it->second.second});
        }
    }
    void add(double halfWidth, double halfHeight, double halfLine = 0) {
        if (tallestHeight(halfWidth) >= halfHeight)
            return; // another one holds it
        // Those it holds are the narrower ones that are not taller: the run just below it.
        auto it = byWidth_.upper_bound(halfWidth);
        while (it != byWidth_.begin()) {
            const auto previous = std::prev(it);
            if (previous->second.first > halfHeight)
                break;
            byHeight_.erase(previous->second.first);
            it = byWidth_.erase(previous);
        }
        byWidth_[halfWidth] = {halfHeight, halfLine};
        byHeight_[halfHeight] = halfWidth;
    }

private:
    std::map<double, std::pair<double, double>> byWidth_; // half width to half height and line
    std::map<double, double> byHeight_;                   // half height to half width
};

// The rectangle of `covers` that holds the largest part of the centred area `halfWidth` ×
// `halfHeight` whole: the tallest cover at least as wide as the area, the widest one at least
// as tall, or one of the covers narrower and flatter than the area. Half extents of -1 when
// none holds any part.
Staircase::Step largestCover(const Staircase& covers, double halfWidth, double halfHeight) {
    Staircase::Step best;
    double bestArea = 0;
    const auto consider = [&](const Staircase::Step& step) {
        const double w = std::min(step.halfWidth, halfWidth);
        const double h = std::min(step.halfHeight, halfHeight);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = step;
        }
    };
    if (const auto tall = covers.tallest(halfWidth))
        consider(*tall);
    if (const auto wide = covers.widest(halfHeight))
        consider(*wide);
    covers.eachInside(halfWidth, halfHeight, insideLookups, consider);
    return best;
}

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
    // What they erase or fill opaquely and stroke opaquely around: each rectangle out to its
    // stroke's outer edge, with half its line width.
    Staircase solid;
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
        h.halfLine = half;
        const double tallest = later.tallestHeight(halfWidth);
        h.area = tallest >= halfHeight;
        h.outline = covered || later.tallestHeight(halfWidth + half) >= halfHeight + half;
        h.lines = covered;
        // A row line spans the frame's width: an erase at least that wide hides the rows that
        // lie inside it with their full width. Likewise the columns.
        const double widest = later.widestWidth(halfHeight);
        h.rowBand = tallest - half;
        h.columnBand = widest - half;
        h.rowSolid = solid.tallest(halfWidth).value_or(PaintPlan::Solid{});
        h.columnSolid = solid.widest(halfHeight).value_or(PaintPlan::Solid{});
        if (!h.area) {
            const Staircase::Step cover = largestCover(later, halfWidth, halfHeight);
            if (cover.halfWidth > 0) {
                h.areaCoverHalfWidth = std::min(cover.halfWidth, halfWidth);
                h.areaCoverHalfHeight = std::min(cover.halfHeight, halfHeight);
            }
            const Staircase::Step solidCover = largestCover(solid, halfWidth, halfHeight);
            if (std::min(solidCover.halfWidth, halfWidth) *
                    std::min(solidCover.halfHeight, halfHeight) >
                std::max(h.areaCoverHalfWidth, 0.0) * std::max(h.areaCoverHalfHeight, 0.0)) {
                h.solidArea = solidCover;
            }
        }
        if (half > 0) {
            const auto cover = solid.tallest(halfWidth + half);
            if (cover && cover->halfHeight >= halfHeight + half)
                h.solidOutline = *cover;
        }

        if (f.erases || f.opaqueFill) {
            later.add(halfWidth, halfHeight);
            if (f.opaqueStroke && half > 0 && f.width > 0 && f.height > 0)
                solid.add(halfWidth + half, halfHeight + half, half);
        }
        if (f.opaqueStroke && !std::isnan(f.weight) &&
            (stroke == widestStroke.end() || stroke->second < f.weight))
            widestStroke[key] = f.weight;
    }
}

PaintPlan::Hidden PaintPlan::hidden(std::size_t index) const {
    return index < hidden_.size() ? hidden_[index] : Hidden{};
}

} // namespace overlay
