#include "CGDrawable.h"

#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/MatrixTransformation.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

namespace cgr {

bool isCGDrawable(const pictor::Drawable& d) {
    return dynamic_cast<const CGDrawable*>(&d) || dynamic_cast<const pictor::GroupDrawable*>(&d) ||
           dynamic_cast<const pictor::StyledShape*>(&d) ||
           dynamic_cast<const pictor::Rectangle*>(&d) || dynamic_cast<const pictor::Line*>(&d);
}

bool drawCG(const pictor::Drawable& d, platform::CGContext& context, bool debug) {
    if (const auto* own = dynamic_cast<const CGDrawable*>(&d)) {
        if (debug)
            own->debugDraw(context);
        else
            own->draw(context);
        return true;
    }
    if (const auto* group = dynamic_cast<const pictor::GroupDrawable*>(&d)) {
        draw(*group, context);
        return true;
    }
    if (const auto* styled = dynamic_cast<const pictor::StyledShape*>(&d)) {
        draw(*styled, context);
        return true;
    }
    if (const auto* rectangle = dynamic_cast<const pictor::Rectangle*>(&d)) {
        draw(*rectangle, context);
        return true;
    }
    if (const auto* line = dynamic_cast<const pictor::Line*>(&d)) {
        draw(*line, context);
        return true;
    }
    return false;
}

void draw(const pictor::GroupDrawable& group, platform::CGContext& context) {
    for (const pictor::AnyDrawable& shape : group.shapes())
        drawCG(shape.get(), context);
}

void draw(const pictor::StyledShape& shape, platform::CGContext& context) {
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
    context.fillRects({&rect, 1});
    context.strokeRect(rect);
    context.restoreGState();
}

void draw(const pictor::Line& line, platform::CGContext& context) {
    context.moveTo(line.start.x, line.start.y);
    context.addLineTo(line.end.x, line.end.y);
    context.strokePath();
}

platform::CGRect makeCGRect(const pictor::Rectangle& r) {
    const pictor::Vector corner(-r.width / 2, -r.height / 2, 1,
                                pictor::MatrixTransformation::translate(r.origin));
    return {corner.x, corner.y, r.width, r.height};
}

} // namespace cgr
