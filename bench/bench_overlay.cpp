// OverlayGen::render() of two overlays, and Qt's QImage::save to PNG (default settings) of the
// same pixels, measured in the same run.
//   default: 3000 × 2000, one 1 × 1 frame line of weight 10.
//   heavy:   3000 × 2000, a 16 × 9 frame line with rows and columns every 100 pixels, holding a
//            4 × 3 frame line in thirds both ways that erases what lies beneath it.
#include "BenchSupport.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <overlay/OverlayGen.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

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

std::unique_ptr<OverlayGen> defaultOverlay() {
    AspectRatio ratio(1, 1, Color(1, 0, 0, 1), Color::clear(), 10, GridType::none(),
                      GridType::none(), std::nullopt);
    return std::make_unique<OverlayGen>(3000, 2000, 0, Color::clear(),
                                        std::vector<AspectRatio>{ratio});
}

std::unique_ptr<OverlayGen> heavyOverlay() {
    AspectRatio inner(4, 3, Color(0, 0.6, 1, 1), Color(0, 0, 0, 0.25), 4, GridType::divisor(3),
                      GridType::divisor(3), std::nullopt);
    AspectRatio outer(16, 9, Color(1, 0.5, 0, 1), Color(0, 0, 0, 0.5), 6, GridType::pixels(100),
                      GridType::pixels(100), std::vector<AspectRatio>{inner});
    return std::make_unique<OverlayGen>(3000, 2000, 0, Color::clear(),
                                        std::vector<AspectRatio>{outer});
}

std::map<std::string, std::vector<double>> timings;

using bench::median;
using bench::millisecondsOf;

void renderOverlay(benchmark::State& state, const char* name,
                   std::unique_ptr<OverlayGen> (*make)()) {
    const auto overlay = make();
    for (auto _ : state) {
        QByteArray png;
        timings[name].push_back(millisecondsOf([&] { png = overlay->render(); }));
        benchmark::DoNotOptimize(png);
        state.counters["bytes"] = double(png.size());
    }
}

void qtSave(benchmark::State& state, const char* name, std::unique_ptr<OverlayGen> (*make)()) {
    const auto overlay = make();
    const QImage image = cgr::CoreGraphicsRenderer(*overlay).context().makeImage().value();
    for (auto _ : state) {
        QByteArray bytes;
        timings[name].push_back(millisecondsOf([&] {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }));
        state.counters["bytes"] = double(bytes.size());
    }
}

BENCHMARK_CAPTURE(renderOverlay, default, "default", defaultOverlay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(renderOverlay, heavy, "heavy", heavyOverlay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(qtSave, default, "qt_default", defaultOverlay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(qtSave, heavy, "qt_heavy", heavyOverlay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "overlay-render default_ms=%.2f heavy_ms=%.2f qt_default_ms=%.2f qt_heavy_ms=%.2f\n",
        median(timings["default"]), median(timings["heavy"]), median(timings["qt_default"]),
        median(timings["qt_heavy"]));
    return 0;
}
