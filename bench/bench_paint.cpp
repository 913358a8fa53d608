// Painting overlays with many frame lines, as the editor's canvas paints them and as render()
// makes a PNG, at 1 000 and 10 000 frame lines: the time per frame line should not grow with
// their number.
//   copies: N copies of the default frame line (1 × 1, weight 10, clear fill, erasing).
//   varied: N frame lines cycling through five ratios and weights, every third with a
//           translucent fill, every other one erasing, every seventh with a grid of 100 pixels.
// The reference figure is the same paint of one frame line. The canvas paints a 1200 × 800
// picture, render() a PNG of 3000 × 2000; both paint on a thread of Qt's pool, as the editor and
// the renderer do. render-per-line: what one more frame line costs each, over the paint of one,
// in processor time (which the machine's load sways less) and the ratio of the times passed.
// render-switches: the process's context switches during one render (a thread handing work to
// another and waiting for it switches at least once).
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
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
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

// Processor time of the whole process while `f` runs, in milliseconds: the thread that paints
// and the one that waits for it, whatever else the machine does meanwhile.
template <class F> double processorMillisecondsOf(F&& f) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double start = now();
    f();
    return now() - start;
}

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
    for (auto _ : state) {
        double wall = 0;
        timings["cpu_" + key("canvas", name, n)].push_back(processorMillisecondsOf(
            [&] { wall = millisecondsOf([&] { paintLikeTheCanvas(*overlay, window); }); }));
        timings[key("canvas", name, n)].push_back(wall);
    }
}

// Context switches of the whole process so far: a thread that waits for another (a hand-off)
// makes one.
double contextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw + usage.ru_nivcsw);
}

void render(benchmark::State& state, const char* name, std::unique_ptr<OverlayGen> (*make)(int)) {
    const int n = int(state.range(0));
    const auto overlay = make(n);
    for (auto _ : state) {
        QByteArray png;
        const double switches = contextSwitches();
        const auto countSwitches = qScopeGuard([&] {
            timings["switches_" + key("render", name, n)].push_back(contextSwitches() - switches);
        });
        double wall = 0;
        timings["cpu_" + key("render", name, n)].push_back(processorMillisecondsOf(
            [&] { wall = millisecondsOf([&] { png = overlay->render(); }); }));
        timings[key("render", name, n)].push_back(wall);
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
    ->Iterations(15);
BENCHMARK_CAPTURE(canvas, varied, "varied", varied)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(render, copies, "copies", copies)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(render, varied, "varied", varied)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    bench::runBenchmarks(argc, argv);
    for (const char* kind : {"canvas", "render"}) {
        for (const char* name : {"copies", "varied"}) {
            std::printf("overlay-paint %s %s one_ms=%.2f n1000_ms=%.2f n10000_ms=%.2f\n", kind,
                        name, median(timings[key(kind, name, 1)]),
                        median(timings[key(kind, name, 1000)]),
                        median(timings[key(kind, name, 10000)]));
        }
    }
    // The cost of one more frame line: above the paint of one, per frame line added, in
    // processor time (ratio) and in time passed (wall_ratio).
    for (const char* name : {"copies", "varied"}) {
        for (const int n : {1000, 10000}) {
            const auto perLine = [&](const std::string& kind) {
                return (median(timings[key(kind.c_str(), name, n)]) -
                        median(timings[key(kind.c_str(), name, 1)])) *
                       1000 / (n - 1);
            };
            const double canvasUs = perLine("cpu_canvas");
            const double renderUs = perLine("cpu_render");
            std::printf("render-per-line %s n=%d canvas_us=%.2f render_us=%.2f ratio=%.2f "
                        "wall_ratio=%.2f\n",
                        name, n, canvasUs, renderUs, renderUs / canvasUs,
                        perLine("render") / perLine("canvas"));
        }
    }
    // Hand-offs between threads while rendering: a handful, however many frame lines.
    for (const char* name : {"copies", "varied"})
        std::printf("render-switches %s one=%.0f n1000=%.0f n10000=%.0f\n", name,
                    median(timings["switches_" + key("render", name, 1)]),
                    median(timings["switches_" + key("render", name, 1000)]),
                    median(timings["switches_" + key("render", name, 10000)]));
    for (const char* kind : {"canvas", "render"})
        std::printf("overlay-paint %s hostile weight_minus_1e7_ms=%.2f weight_1e9_ms=%.2f\n", kind,
                    median(timings[key(kind, "hostile", 0)]),
                    median(timings[key(kind, "hostile", 1)]));
    return 0;
}
