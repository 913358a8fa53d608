// Export of a typical overlay: 3000 × 2000 transparent pixels with one centred 1990 × 1990
// rectangle stroked 10 pixels wide, painted, encoded and written to a file that is flushed to
// the disk with its folder, on both sides:
//   ours:    the renderer paints the scene band by band, our encoder (zlib level 1, run-length
//            matching) encodes each band as it comes, and the atomic writer writes it.
//   qt:      the renderer paints the scene into one whole bitmap, and Qt's PNG writer saves it
//            through QSaveFile at libpng's default level (6);
//   qt_fast: the same at zlib level 1, our encoder's level.
#include "BenchSupport.h"
#include "ExportSupport.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int width = 3000;
constexpr int height = 2000;

struct Figures {
    std::vector<double> ms;
    bench::WrittenPNG written;
};
std::map<std::string, Figures> figures;

QTemporaryDir* folder = nullptr;

// The drawables of the default overlay: a clear background and one frame line.
std::unique_ptr<cgr::CoreGraphicsRenderer> drawOverlay() {
    using namespace pictor;
    const GroupDrawable scene({Rectangle(Size(width, height, 0), Angle::degrees(0))
                                   .fillColor(Color::clear())
                                   .strokeWidth(0),
                               Rectangle(Vector(1500, 1000, 1), 1990, 1990, Angle::degrees(0))
                                   .fillColor(Color::clear())
                                   .strokeColor(Color(1, 0, 0, 1))
                                   .strokeWidth(10)});
    auto renderer = std::make_unique<cgr::CoreGraphicsRenderer>(width, height);
    renderer->addShape(scene);
    return renderer;
}

void BM_Ours(benchmark::State& state) {
    const QString path = folder->filePath(QStringLiteral("ours.png"));
    Figures& f = figures["ours"];
    for (auto _ : state)
        f.ms.push_back(bench::millisecondsOf([&] { drawOverlay()->writePNG(path); }));
    f.written = bench::writtenPNG(path);
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(20);

void qtSave(benchmark::State& state, const char* name, int quality) {
    const QString path = folder->filePath(QString::fromLatin1(name) + ".png");
    Figures& f = figures[name];
    for (auto _ : state) {
        bool saved = false;
        f.ms.push_back(bench::millisecondsOf([&] {
            const auto renderer = drawOverlay();
            saved = bench::saveWithQt(*renderer->context().bitmap(), path, quality);
        }));
        if (!saved)
            state.SkipWithError("Qt could not save the picture");
    }
    f.written = bench::writtenPNG(path);
}
BENCHMARK_CAPTURE(qtSave, default, "qt", -1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(qtSave, level1, "qt_fast", bench::qtLevel1Quality)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    bench::runBenchmarks(argc, argv);
    for (const char* name : {"ours", "qt", "qt_fast"}) {
        const Figures& f = figures[name];
        std::printf("%-8s paint + encode + write %.2f ms (median), zlib level %s, %lld bytes\n",
                    name, bench::median(f.ms), f.written.zlibLevel,
                    static_cast<long long>(f.written.bytes));
    }
    const Figures &ours = figures["ours"], &qt = figures["qt"], &fast = figures["qt_fast"];
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf("png-export ours_ms=%.2f qt_ms=%.2f ratio=%.3f ours_level=%s qt_level=%s "
                "ours_bytes=%lld qt_bytes=%lld size_ratio=%.3f\n",
                bench::median(ours.ms), bench::median(qt.ms),
                ratio(bench::median(ours.ms), bench::median(qt.ms)), ours.written.zlibLevel,
                qt.written.zlibLevel, static_cast<long long>(ours.written.bytes),
                static_cast<long long>(qt.written.bytes),
                ratio(double(ours.written.bytes), double(qt.written.bytes)));
    std::printf("png-export-level1 ours_ms=%.2f qt_ms=%.2f ratio=%.3f ours_bytes=%lld "
                "qt_bytes=%lld size_ratio=%.3f\n",
                bench::median(ours.ms), bench::median(fast.ms),
                ratio(bench::median(ours.ms), bench::median(fast.ms)),
                static_cast<long long>(ours.written.bytes),
                static_cast<long long>(fast.written.bytes),
                ratio(double(ours.written.bytes), double(fast.written.bytes)));
    return 0;
}
