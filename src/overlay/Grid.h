#pragma once

#include "GridType.h"

#include <CoreGraphicsRendering/CGDrawable.h>
#include <Pictor2/Drawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>

#include <vector>

namespace overlay {

// The shape of one frame line: its rectangle, the erase step, and its row and column lines. It
// has no colours of its own; the StyledShape around it gives the fill, stroke and width.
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
    // handed to the context; no erase step and no style.
    void draw(pictor::DrawingContext& context) const override;
    // Erase (when clearParent), fill and stroke the rectangle, then stroke the row lines and
    // the column lines, in the context's current colours and line width.
    void draw(platform::CGContext& context) const override;

    // The row and column lines from the corners of baseRect.
    std::vector<pictor::Line> rowLines() const;
    std::vector<pictor::Line> columnLines() const;
};

} // namespace overlay
