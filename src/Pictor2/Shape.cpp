/*
 * Does the sampling behind the Shape templates: each function walks the parameters from
 * strideThrough(0, 1, every) and asks pointAt for the perimeter point at each. randomSample also
 * scores every point with fresh noise and splits the kept points into runs.
 */
#include "Shape.h"

#include "PerlinGenerator.h"

namespace pictor::detail {

std::vector<Vector> sampledPoints(const PerimeterPoint& pointAt, double every) {
    std::vector<Vector> points;
    for (double t : strideThrough(0, 1, every))
        points.push_back(pointAt(t));
    return points;
}

std::vector<Path> randomSample(const PerimeterPoint& pointAt, double every,
                               const SampleFilter& keep) {
    // A new generator draws a new random table each call, so the same shape samples differently
    // every time.
    const PerlinGenerator generator;
    std::vector<Path> paths;
    Path run;
    const std::vector<double> parameters = strideThrough(0, 1, every);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Vector p = pointAt(parameters[i]);
        const double noise = generator.noise(p.x, p.y, p.z);
        // Equal to i × every up to rounding: every 0.25 and i 2 give 0.5.
        const double position = double(i) / (1.0 / every);
        if (keep(position, noise)) {
            run.points.push_back(p);
        } else if (!run.isEmpty()) {
            paths.push_back(std::move(run));
            run = Path();
        }
    }
    // Pushed unconditionally, so the last path may be empty, and input where every point is
    // rejected gives one empty path.
    paths.push_back(std::move(run));
    return paths;
}

} // namespace pictor::detail
