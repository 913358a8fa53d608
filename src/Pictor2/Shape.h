#pragma once

#include "Path.h"
#include "Vector.h"

#include <concepts>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace pictor {

// A shape that gives the point at any parameter of its perimeter. Sampling walks the
// parameters 0 … 1 of the stride through 1 by a step; a step of 0 (like a negative one)
// gives no parameters.
template <class S>
concept Shape = requires(const S& shape, double t) {
    { shape.pointOnPerimeter(t) } -> std::convertible_to<Vector>;
};

// Whether a point at a position 0 … 1 along the perimeter, with its noise value, is kept.
using SampleFilter = std::function<bool(double position, double noise)>;

namespace detail {
using PerimeterPoint = std::function<Vector(double)>;
std::vector<Vector> sampledPoints(const PerimeterPoint& pointAt, double every);
std::vector<Path> randomSample(const PerimeterPoint& pointAt, double every,
                               const SampleFilter& keep);
} // namespace detail

// The points at the parameters 0, s, 2s, … below 1, and 1 itself when the stride lands on it.
template <Shape S> std::vector<Vector> sampledPoints(const S& shape, double every) {
    return detail::sampledPoints([&shape](double t) { return shape.pointOnPerimeter(t); }, every);
}

// The same points as a path.
template <Shape S> Path sampled(const S& shape, double every) {
    return Path(sampledPoints(shape, every));
}

// Samples as sampled() does and splits the points into runs: a point is kept when
// keep(position, noise) holds, where noise comes from a fresh PerlinGenerator (so every call
// differs). A rejected point ends the current run. The result always ends with the run that
// was open at the last sample, also when it is empty.
template <Shape S>
std::vector<Path> randomSample(const S& shape, double every, const SampleFilter& keep) {
    return detail::randomSample([&shape](double t) { return shape.pointOnPerimeter(t); }, every,
                                keep);
}

// Keeps a point when its noise value lies below `threshold` (a NaN noise is rejected).
template <Shape S> std::vector<Path> randomSample(const S& shape, double every, double threshold) {
    return randomSample(shape, every,
                        [threshold](double, double noise) { return threshold > noise; });
}

class AnyShape;

// A shape other than AnyShape itself.
template <class S>
concept ConcreteShape = Shape<S> && !std::same_as<std::decay_t<S>, AnyShape>;

// Any shape, held by value behind one type.
class AnyShape {
public:
    template <ConcreteShape S>
    AnyShape(S shape) : model_(std::make_shared<const Model<S>>(std::move(shape))) {}

    Vector pointOnPerimeter(double t) const { return model_->pointOnPerimeter(t); }

    // The held shape when it is of type S, else nullptr.
    template <Shape S> const S* target() const {
        if (model_->type() != typeid(S))
            return nullptr;
        return &static_cast<const Model<S>&>(*model_).shape;
    }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual Vector pointOnPerimeter(double t) const = 0;
        virtual const std::type_info& type() const = 0;
    };
    template <class S> struct Model final : Concept {
        explicit Model(S shape) : shape(std::move(shape)) {}
        Vector pointOnPerimeter(double t) const override { return shape.pointOnPerimeter(t); }
        const std::type_info& type() const override { return typeid(S); }
        S shape;
    };
    std::shared_ptr<const Concept> model_;
};

// A list of shapes holding the shape itself.
template <Shape S> std::vector<AnyShape> asShapes(const S& shape) {
    return {AnyShape(shape)};
}

} // namespace pictor
