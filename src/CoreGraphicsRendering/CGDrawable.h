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
    // Whether the normal form paints no pixel of this context (a style around it need not be
    // set up then); by default it may paint.
    virtual bool paintsNothing(const platform::CGContext& /*context*/) const { return false; }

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

// How a context shows user space, read once for a drawing: the box of user space that reaches
// the device, and how much user space one device pixel spans. Painting clips its geometry to
// that box grown by `slack`, so a shape far larger than the device (a frame enlarged by a
// hostile weight) costs no more than the device has pixels, and paints the same pixels.
struct DeviceView {
    platform::CGRect visible; // standardized
    bool empty = true;        // nothing painted can show (a transform that is not finite)
    // User units between two lines one device pixel apart: vertical lines (stepping along x)
    // and horizontal lines (stepping along y).
    double columnPixel = 1;
    double rowPixel = 1;
    // Three device pixels, in user units in any direction: paint farther than this outside
    // the visible box, or inside a fully covered area, cannot change a pixel.
    double slack = 3;
    // User x and y run along the device's axes (no rotation or shear).
    bool axisAligned = true;

    static DeviceView of(const platform::CGContext& context);
};

// The context's painting of an axis-aligned rectangle (its fill, erase or stroke) and of a line,
// leaving out what lies outside the device (of a line, only when it runs along an axis). The
// stroke is the context's rectangle stroke when the rectangle fits the view, else the same band
// filled in the stroke colour.
void fillRect(platform::CGContext& context, const platform::CGRect& rect, const DeviceView& view);
void clearRect(platform::CGContext& context, const platform::CGRect& rect, const DeviceView& view);
void strokeRect(platform::CGContext& context, const platform::CGRect& rect, const DeviceView& view);
void strokeLine(platform::CGContext& context, platform::CGPoint start, platform::CGPoint end,
                const DeviceView& view);

} // namespace cgr
