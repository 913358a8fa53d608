#include "Grid.h"

#include <Pictor2/Line.h>

#include <cmath>

namespace overlay {

std::vector<pictor::Line> Grid::rowLines() const {
    const auto p = baseRect.points();
    std::vector<pictor::Line> lines;
    for (double o : linePositions(rowType, baseRect.height))
        lines.emplace_back(p[0].x, p[0].y + o, p[1].x, p[0].y + o);
    return lines;
}

std::vector<pictor::Line> Grid::columnLines() const {
    const auto p = baseRect.points();
    std::vector<pictor::Line> lines;
    for (double o : linePositions(columnType, baseRect.width))
        lines.emplace_back(p[0].x + o, p[0].y, p[0].x + o, p[3].y);
    return lines;
}

void Grid::draw(pictor::DrawingContext& context) const {
    for (const pictor::Line& line : rowLines())
        context.addShape(line);
    for (const pictor::Line& line : columnLines())
        context.addShape(line);
    context.addShape(baseRect);
}

void Grid::draw(platform::CGContext& context) const {
    if (clearParent)
        context.clearRect(cgr::makeCGRect(baseRect));
    cgr::draw(baseRect, context);

    // Lines closer than a quarter of a device pixel to the last one drawn add nothing that can
    // be seen; leaving them out keeps a hostile grid (divisor of a billion) from exhausting
    // memory and time. A transform that is not finite paints nothing at all.
    const platform::CGAffineTransform ctm = context.getCTM();
    const auto gap = [](double deviceScale) { return 0.25 / deviceScale; };
    const double rowScale = std::hypot(ctm.c, ctm.d);    // device length of a unit along y
    const double columnScale = std::hypot(ctm.a, ctm.b); // and along x
    if (!std::isfinite(rowScale) || !std::isfinite(columnScale))
        return;
    const auto p = baseRect.points();
    for (double o : linePositions(rowType, baseRect.height, gap(rowScale)))
        cgr::draw(pictor::Line(p[0].x, p[0].y + o, p[1].x, p[0].y + o), context);
    for (double o : linePositions(columnType, baseRect.width, gap(columnScale)))
        cgr::draw(pictor::Line(p[0].x + o, p[0].y, p[0].x + o, p[3].y), context);
}

} // namespace overlay
