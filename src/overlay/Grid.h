#pragma once

#include "GridType.h"

#include <CoreGraphicsRendering/CGDrawable.h>
#include <Pictor2/Drawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace overlay {

class PaintPlan;

// The shape of one frame line: its rectangle, the erase step, and its row and column lines. It
// has no colours of its own; the StyledShape around it gives the fill, stroke and width.
//
// Painting is bounded by what the device shows, whatever the numbers: only lines within the
// visible part are drawn, no two less than a device pixel apart (of a denser grid, lines at
// a fixed multiple of the step are kept, so the choice does not depend on the part shown),
// lines that overlap (in an opaque colour, closer than a pixel, or many deep) are painted as
// the one band they make, and the rectangle is clipped to the device. The line offsets
// themselves stay exact.
class Grid final : public pictor::DrawableBase<Grid>, public cgr::CGDrawable {
public:
    pictor::Rectangle baseRect;
    GridType rowType;    // horizontal lines, along the rectangle's height
    GridType columnType; // vertical lines, along the rectangle's width
    bool clearParent;    // clear the rectangle to transparent before painting

    Grid(pictor::Rectangle baseRect, GridType rowType, GridType columnType, bool clearParent)
        : baseRect(std::move(baseRect)), rowType(rowType), columnType(columnType),
          clearParent(clearParent) {}

    // The row lines (top to bottom), the column lines (left to right), then the rectangle, each
    // handed to the context; no erase step and no style. Only lines within the context's
    // visible area are handed on.
    void draw(pictor::DrawingContext& context) const override;
    // Erase (when clearParent), fill and stroke the rectangle, then stroke the row lines and
    // the column lines, in the context's current colours and line width. A grid of an
    // overlay's body leaves out what the body's later frame lines paint over (PaintPlan.h).
    void draw(platform::CGContext& context) const override;
    // True when later frame lines of its body paint over every pixel of the context it would
    // paint.
    bool paintsNothing(const platform::CGContext& context) const override;

    // The row and column lines from the corners of baseRect that fall within `area`.
    std::vector<pictor::Line> rowLines(const pictor::VisibleArea& area) const;
    std::vector<pictor::Line> columnLines(const pictor::VisibleArea& area) const;

    // Set by the body that holds the grid: its frame line's entry in the body's paint plan.
    void setPaintPlan(std::shared_ptr<const PaintPlan> plan, std::size_t index);

private:
    // Whether it has row or column lines.
    bool hasLines() const;

    std::shared_ptr<const PaintPlan> plan_;
    std::size_t planIndex_ = 0;
};

} // namespace overlay
