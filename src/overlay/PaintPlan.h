#pragma once

#include "GridType.h"

#include <cstddef>
#include <vector>

namespace overlay {

// What the frame lines of one overlay paint over one another. Every frame line of an overlay is
// centred on the canvas, so a later frame line that erases, or fills opaquely, a rectangle at
// least as wide and as tall as an earlier frame line's paint hides that paint (all but the
// antialiased edge of the later rectangle, which blends what lies beneath); and a later frame
// line that strokes the same rectangle with the same grids, at least as wide and in an opaque
// colour, covers its outline and grid lines. Painting leaves out what is hidden, so a stack of
// frame lines costs what can be seen rather than what is painted over. Of an area that a later
// frame line erases or fills only in part (one as wide and less tall, or as tall and less wide),
// the part it covers is left out too, so a stack of frame lines of different shapes costs
// about their outlines rather than their areas.
//
// Made while a body is built (one entry per frame line, in painting order) and shared by the
// body's grids.
class PaintPlan {
public:
    struct Frame {
        double width;      // of the frame's rectangle, centred on the canvas; negative when the
        double height;     // weight exceeds the fitted size
        double weight;     // its line width
        bool erases;       // clears its rectangle
        bool opaqueFill;   // fills its rectangle with an opaque colour
        bool opaqueStroke; // strokes in an opaque colour
        GridType rowType;
        GridType columnType;
    };

    // A later frame line that erases or fills its rectangle opaquely and strokes it in an opaque
    // colour paints over the whole rectangle out to its stroke's outer edge, but only where its
    // line is at least two device pixels wide: a pixel astride the erase's edge then lies whole
    // in the stroke. Such a cover, centred on the canvas, by its half extents (negative when
    // there is none) and half its line width.
    struct Solid {
        double halfWidth = -1;
        double halfHeight = -1;
        double halfLine = 0;
    };

    // What of one frame line's paint later frame lines paint over. The first findings compare
    // edges in user space: where a later edge falls between device pixels at the very place of
    // an earlier one, the pixels along it blend both when everything is painted, so leaving the
    // earlier paint out changes them slightly. The solid covers are checked on the device's own
    // pixels (Grid.cpp).
    struct Hidden {
        bool area = false;    // the erase and the fill
        bool outline = false; // the stroke of the rectangle
        bool lines = false;   // every grid line
        // Row lines within this distance of the centre (their full width included) are hidden,
        // and so are column lines; negative when none are.
        double rowBand = -1;
        double columnBand = -1;
        // Of an area that is not hidden, the part within this centred rectangle (half extents)
        // is: later frame lines erase it, or fill it opaquely, whole. Negative when no part is.
        double areaCoverHalfWidth = -1;
        double areaCoverHalfHeight = -1;
        double halfLine = 0; // half this frame line's own line width
        // Of an area that is not hidden, the solid cover that holds the largest part of it,
        // when that part is larger than the one above.
        Solid solidArea = {};
        // The tallest solid cover at least as wide as the outline's outer edge, when it is at
        // least as tall too.
        Solid solidOutline = {};
        // The solid covers that hold the most rows (the tallest at least as wide as the frame)
        // and the most columns (the widest at least as tall).
        Solid rowSolid = {};
        Solid columnSolid = {};
    };

    // Adds the next frame line in painting order; its index.
    std::size_t add(const Frame& frame);
    // After the last add: works out what is hidden.
    void finish();

    // Nothing is hidden for an index the plan does not hold.
    Hidden hidden(std::size_t index) const;

private:
    std::vector<Frame> frames_;
    std::vector<Hidden> hidden_;
};

} // namespace overlay
