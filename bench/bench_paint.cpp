// Painting overlays with many frame lines, as the editor's canvas paints them and as render()
// makes a PNG, at 1 000 and 10 000 frame lines: the time per frame line should not grow with
// their number.
//   copies: N copies of the default frame line (1 × 1, weight 10, clear fill, erasing).
//   varied: N frame lines cycling through five ratios and weights, every third with a
//           translucent fill, every other one erasing, every seventh with a grid of 100 pixels.
// The reference figure is the same paint of one frame line.
// hostile: the 100 × 100 overlay of one 1 × 1 frame line with a line every pixel both ways and
//          weight -1e7 (its frame ten million pixels wide), then weight +1e9.
#include "BenchSupport.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using pictor::Color;

std::unique_ptr<OverlayGen> copies(int n) {
    std::vector<AspectRatio> ratios;
    ratios.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        ratios.emplace_back(1.0, 1.0, Color(1, 0, 0, 1), Color::clear(), 10, GridType::none(),
                            GridType::none(), std::nullopt);
    return std::make_unique<OverlayGen>(3000, 2000, 0, Color::clear(), std::move(ratios));
}

std::unique_ptr<OverlayGen> varied(int n) {
    const double shapes[][2] = {{1, 1}, {16, 9}, {4, 3}, {3, 2}, {9, 16}};
    std::vector<AspectRatio> ratios;
    ratios.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto& s = shapes[i % 5];
        const GridType grid = i % 7 == 0 ? GridType::pixels(100) : GridType::none();
        AspectRatio r(s[0], s[1], Color(0.2, 0.5, 1, 1),
                      i % 3 == 0 ? Color(0, 0, 0, 0.1) : Color::clear(), 2 + i % 10, grid, grid,
                      std::nullopt);
        r.clearParent = i % 2 == 0;
        ratios.push_back(std::move(r));
    }
    return std::make_unique<OverlayGen>(3000, 2000, 0, Color::clear(), std::move(ratios));
}

std::unique_ptr<OverlayGen> hostile(double weight) {
    AspectRatio r(1.0, 1.0, Color(1, 0, 0, 1), Color::clear(), weight, GridType::pixels(1),
                  GridType::pixels(1), std::nullopt);
    return std::make_unique<OverlayGen>(100, 100, 0, Color::clear(), std::vector{r});
}

std::map<std::string, std::vector<double>> timings;

using bench::median;
using bench::millisecondsOf;

// What the canvas does in a paint event: fit the overlay into a 1200 × 800 window and draw it
// as one transparency layer.
void paintLikeTheCanvas(const OverlayGen& overlay, QImage& window) {
    QPainter painter(&window);
    painter.fillRect(window.rect(), Qt::gray);
    painter.setRenderHint(QPainter::Antialiasing);
    cgr::fitSketch(painter, overlay, QSizeF(window.size()));
    platform::CGContext context(painter);
    context.beginTransparencyLayer();
    cgr::draw(context, overlay);
    context.endTransparencyLayer();
}

std::string key(const char* kind, const char* name, int n) {
    return std::string(kind) + "_" + name + "_" + std::to_string(n);
}

void canvas(benchmark::State& state, const char* name, std::unique_ptr<OverlayGen> (*make)(int)) {
    const int n = int(state.range(0));
    const auto overlay = make(n);
    QImage window(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        timings[key("canvas", name, n)].push_back(
            millisecondsOf([&] { paintLikeTheCanvas(*overlay, window); }));
}

void render(benchmark::State& state, const char* name, std::unique_ptr<OverlayGen> (*make)(int)) {
    const int n = int(state.range(0));
    const auto overlay = make(n);
    for (auto _ : state) {
        QByteArray png;
        timings[key("render", name, n)].push_back(millisecondsOf([&] { png = overlay->render(); }));
        benchmark::DoNotOptimize(png);
    }
}

void hostileGrid(benchmark::State& state) {
    const double weight = state.range(0) == 0 ? -1e7 : 1e9;
    const auto overlay = hostile(weight);
    QImage window(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        timings[key("canvas", "hostile", int(state.range(0)))].push_back(
            millisecondsOf([&] { paintLikeTheCanvas(*overlay, window); }));
        QByteArray png;
        timings[key("render", "hostile", int(state.range(0)))].push_back(
            millisecondsOf([&] { png = overlay->render(); }));
        benchmark::DoNotOptimize(png);
    }
}

BENCHMARK(hostileGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(canvas, copies, "copies", copies)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(canvas, varied, "varied", varied)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(render, copies, "copies", copies)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(render, varied, "varied", varied)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* kind : {"canvas", "render"}) {
        for (const char* name : {"copies", "varied"}) {
            std::printf("overlay-paint %s %s one_ms=%.2f n1000_ms=%.2f n10000_ms=%.2f\n", kind,
                        name, median(timings[key(kind, name, 1)]),
                        median(timings[key(kind, name, 1000)]),
                        median(timings[key(kind, name, 10000)]));
        }
    }
    for (const char* kind : {"canvas", "render"})
        std::printf("overlay-paint %s hostile weight_minus_1e7_ms=%.2f weight_1e9_ms=%.2f\n", kind,
                    median(timings[key(kind, "hostile", 0)]),
                    median(timings[key(kind, "hostile", 1)]));
    return 0;
}
