#include "Grid.h"

#include <Line.h>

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

} // namespace overlay
