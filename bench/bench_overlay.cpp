// Two overlays painted, encoded as PNG and written to a file flushed to the disk with its folder,
// measured in the same run:
//   ours: the overlay's renderer paints in bands and writes each band's PNG bytes as they come
//         (our encoder, zlib level 1, through the atomic writer);
//   qt:   the same renderer paints the whole bitmap and Qt's PNG writer saves it through
//         QSaveFile, at libpng's default level (6).
//   default: 3000 × 2000, one 1 × 1 frame line of weight 10.
//   heavy:   3000 × 2000, a 16 × 9 frame line with rows and columns every 100 pixels, holding a
//            4 × 3 frame line in thirds both ways that erases what lies beneath it.
#include "BenchSupport.h"
#include "ExportSupport.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <overlay/OverlayGen.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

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
std::map<std::string, bench::WrittenPNG> written;
QTemporaryDir* folder = nullptr;

using bench::median;
using bench::millisecondsOf;

void renderOverlay(benchmark::State& state, const char* name,
                   std::unique_ptr<OverlayGen> (*make)()) {
    const auto overlay = make();
    const QString path = folder->filePath(QString::fromLatin1(name) + ".png");
    for (auto _ : state)
        timings[name].push_back(
            millisecondsOf([&] { cgr::CoreGraphicsRenderer(*overlay).writePNG(path); }));
    written[name] = bench::writtenPNG(path);
    state.counters["bytes"] = double(written[name].bytes);
}

void qtSave(benchmark::State& state, const char* name, std::unique_ptr<OverlayGen> (*make)()) {
    const auto overlay = make();
    const QString path = folder->filePath(QString::fromLatin1(name) + ".png");
    for (auto _ : state) {
        bool saved = false;
        timings[name].push_back(millisecondsOf([&] {
            const cgr::CoreGraphicsRenderer renderer(*overlay);
            saved = bench::saveWithQt(*renderer.context().bitmap(), path);
        }));
        if (!saved)
            state.SkipWithError("Qt could not save the picture");
    }
    written[name] = bench::writtenPNG(path);
    state.counters["bytes"] = double(written[name].bytes);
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
    QTemporaryDir dir;
    folder = &dir;
    bench::runBenchmarks(argc, argv);
    for (const char* name : {"default", "heavy", "qt_default", "qt_heavy"})
        std::printf("%-10s paint + encode + write %.2f ms (median), zlib level %s, %lld bytes\n",
                    name, median(timings[name]), written[name].zlibLevel,
                    static_cast<long long>(written[name].bytes));
    std::printf(
        "overlay-render default_ms=%.2f heavy_ms=%.2f qt_default_ms=%.2f qt_heavy_ms=%.2f "
        "ours_level=%s qt_level=%s default_bytes=%lld heavy_bytes=%lld qt_default_bytes=%lld "
        "qt_heavy_bytes=%lld\n",
        median(timings["default"]), median(timings["heavy"]), median(timings["qt_default"]),
        median(timings["qt_heavy"]), written["default"].zlibLevel, written["qt_default"].zlibLevel,
        static_cast<long long>(written["default"].bytes),
        static_cast<long long>(written["heavy"].bytes),
        static_cast<long long>(written["qt_default"].bytes),
        static_cast<long long>(written["qt_heavy"].bytes));
    return 0;
}
