// Painting overlays with many frame lines, as the editor's canvas paints them and as render()
// makes a PNG, at 1 000 and 10 000 frame lines: the time per frame line should not grow with
// their number.
//   copies: N copies of the default frame line (1 × 1, weight 10, clear fill, erasing).
//   varied: N frame lines cycling through five ratios and weights, every third with a
//           translucent fill, every other one erasing, every seventh with a grid of 100 pixels.
// The reference figure is the same paint of one frame line. The canvas paints a 1200 × 800
// picture, render() a PNG of 3000 × 2000; both paint on a thread of Qt's pool, as the editor and
// the renderer do. render-per-line: what one more frame line costs each, over the paint of one.
// hostile: the 100 × 100 overlay of one 1 × 1 frame line with a line every pixel both ways and
//          weight -1e7 (its frame ten million pixels wide), then weight +1e9.
#include "BenchDocuments.h"
#include "BenchSupport.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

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
    return std::make_unique<OverlayGen>(3000, 2000, 0, Color::clear(), bench::variedFrameLines(n));
}

std::unique_ptr<OverlayGen> hostile(double weight) {
    AspectRatio r(1.0, 1.0, Color(1, 0, 0, 1), Color::clear(), weight, GridType::pixels(1),
                  GridType::pixels(1), std::nullopt);
    return std::make_unique<OverlayGen>(100, 100, 0, Color::clear(), std::vector{r});
}

std::map<std::string, std::vector<double>> timings;

using bench::median;
using bench::millisecondsOf;

// What the canvas does for its picture: fit the overlay into a transparent 1200 × 800 picture
// and draw it there, off the main thread (on a thread of Qt's pool, as the canvas draws an
// overlay of many frame lines).
void paintLikeTheCanvas(const OverlayGen& overlay, QImage& window) {
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        window.fill(Qt::transparent);
        {
            QPainter painter(&window);
            painter.setRenderHint(QPainter::Antialiasing);
            cgr::fitSketch(painter, overlay, QSizeF(window.size()));
            platform::CGContext context(painter);
            cgr::draw(context, overlay);
        }
        done.release();
    });
    done.acquire();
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
    // The cost of one more frame line: above the paint of one, per frame line added.
    for (const char* name : {"copies", "varied"}) {
        for (const int n : {1000, 10000}) {
            const auto perLine = [&](const char* kind) {
                return (median(timings[key(kind, name, n)]) - median(timings[key(kind, name, 1)])) *
                       1000 / (n - 1);
            };
            const double canvasUs = perLine("canvas");
            const double renderUs = perLine("render");
            std::printf("render-per-line %s n=%d canvas_us=%.2f render_us=%.2f ratio=%.2f\n", name,
                        n, canvasUs, renderUs, renderUs / canvasUs);
        }
    }
    for (const char* kind : {"canvas", "render"})
        std::printf("overlay-paint %s hostile weight_minus_1e7_ms=%.2f weight_1e9_ms=%.2f\n", kind,
                    median(timings[key(kind, "hostile", 0)]),
                    median(timings[key(kind, "hostile", 1)]));
    return 0;
}
