#pragma once

#include <platform/CoreGraphics/CGContext.h>
#include <platform/CoreGraphics/CGGeometry.h>

namespace pictor {
class Drawable;
class GroupDrawable;
class Line;
class Rectangle;
class StyledShape;
} // namespace pictor

namespace cgr {

// A drawable that paints itself into a CoreGraphics context. Types above the graphics library
// (the overlay's grid) derive from it beside pictor::Drawable; the library's own drawables
// (group, styled shape, rectangle, line) have their forms below.
class CGDrawable {
public:
    virtual ~CGDrawable() = default;
    virtual void draw(platform::CGContext& context) const = 0;
    // The debugging form; by default the normal one.
    virtual void debugDraw(platform::CGContext& context) const { draw(context); }

protected:
    CGDrawable() = default;
    CGDrawable(const CGDrawable&) = default;
    CGDrawable& operator=(const CGDrawable&) = default;
};

// Whether the drawable has a CoreGraphics form.
bool isCGDrawable(const pictor::Drawable& drawable);

// Paints the drawable with its CoreGraphics form (its debugging form when `debug`); a drawable
// without one paints nothing. Returns whether it had one.
bool drawCG(const pictor::Drawable& drawable, platform::CGContext& context, bool debug = false);

// The CoreGraphics forms of the library's drawables. Their debugging forms paint the same.
// Each element that has a CoreGraphics form, first to last.
void draw(const pictor::GroupDrawable& group, platform::CGContext& context);
// Within a saved graphics state: the colours and width that are present, then the shape.
void draw(const pictor::StyledShape& shape, platform::CGContext& context);
// Filled with the current fill colour, then stroked with the current stroke colour and line
// width, the stroke straddling the outline. A rotation turns it about its centre (clockwise on
// a screen whose y grows downward, as in its SVG form).
void draw(const pictor::Rectangle& rectangle, platform::CGContext& context);
// Stroked from start to end with the current stroke colour and line width.
void draw(const pictor::Line& line, platform::CGContext& context);

// The rectangle's axis-aligned box (its corner, width and height); the rotation is ignored.
platform::CGRect makeCGRect(const pictor::Rectangle& rectangle);

} // namespace cgr
