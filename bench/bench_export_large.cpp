// Export of camera-sized overlays as the user meets it: each measurement in a new process.
// The overlay: a 16 × 9 frame line with rows and columns every 100 pixels, holding a 4 × 3 frame
// line in thirds both ways that erases what lies beneath it, at 6000 × 4000 (24 MP) and
// 11648 × 8736 (100 MP), and at a new document's 3000 × 2000 for comparison.
//   ours: the application's PNG export (the document's PNG file wrapper, written through the
//         save path) to a file; the time of the first export in the process and the growth of
//         its peak resident memory while exporting.
//   qt:   QImage::save to a PNG file (default settings) of the same pixels painted by QPainter
//         (the renderer's whole bitmap), in a new process too.
// Each run ends with one line per size:
//   export-large mp=… ours_ms=… qt_ms=… ours_peak_mb=…
#include "BenchSupport.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using overlay::AspectRatio;
using overlay::GridType;
using pictor::Color;

struct Camera {
    int megapixels;
    int width, height;
};
constexpr Camera cameras[] = {{6, 3000, 2000}, {24, 6000, 4000}, {100, 11648, 8736}};

std::unique_ptr<vistrels::ViewModel> document(const Camera& camera) {
    AspectRatio inner(4, 3, Color(0, 0.6, 1, 1), Color(0, 0, 0, 0.25), 4, GridType::divisor(3),
                      GridType::divisor(3), std::nullopt);
    AspectRatio outer(16, 9, Color(1, 0.5, 0, 1), Color(0, 0, 0, 0.5), 6, GridType::pixels(100),
                      GridType::pixels(100), std::vector<AspectRatio>{inner});
    auto document = std::make_unique<vistrels::ViewModel>();
    document->overlay().setSize(pictor::Size(camera.width, camera.height, 0));
    document->overlay().setRatios({outer});
    return document;
}

// Peak resident memory of this process in KiB; resetPeak() starts it again from the present.
long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)"))
                           .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The child: one export, printed as "ms peak_kib warm_ms".
int child(const QString& kind, const Camera& camera, const QString& path) {
    const auto doc = document(camera);
    QElapsedTimer clock;
    if (kind == QLatin1String("ours")) {
        resetPeak();
        const long base = peakKiB();
        clock.start();
        platform::writeDocument(*doc, platform::UTType::png(), path);
        const double ms = clock.nsecsElapsed() / 1e6;
        const long peak = peakKiB() - base;
        clock.restart();
        platform::writeDocument(*doc, platform::UTType::png(), path);
        std::printf("%.2f %ld %.2f\n", ms, peak, clock.nsecsElapsed() / 1e6);
        return 0;
    }
    cgr::CoreGraphicsRenderer renderer(doc->overlay());
    clock.start();
    const QImage& pixels = *renderer.context().bitmap();
    const double paintMs = clock.nsecsElapsed() / 1e6;
    resetPeak();
    const long base = peakKiB();
    clock.restart();
    if (!pixels.save(path, "PNG"))
        return 1;
    std::printf("%.2f %ld %.2f\n", clock.nsecsElapsed() / 1e6, peakKiB() - base, paintMs);
    return 0;
}

struct Figures {
    std::vector<double> ms, extra;
    std::vector<long> peakKiB;
    qint64 bytes = 0;
};
std::map<std::string, Figures> figures;

using bench::median;

void measure(benchmark::State& state, const char* kind, int index) {
    const Camera& camera = cameras[index];
    Figures& f = figures[std::string(kind) + std::to_string(camera.megapixels)];
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.png"));
    for (auto _ : state) {
        QProcess process;
        process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), QString::fromLatin1(kind), QString::number(index), path});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 3) {
            state.SkipWithError("the measuring process printed no figures");
            return;
        }
        f.ms.push_back(out[0].toDouble());
        f.peakKiB.push_back(out[1].toLong());
        f.extra.push_back(out[2].toDouble());
        f.bytes = QFile(path).size();
        state.SetIterationTime(f.ms.back() / 1000);
    }
}

BENCHMARK_CAPTURE(measure, ours_6mp, "ours", 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(measure, qt_6mp, "qt", 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(measure, ours_24mp, "ours", 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(measure, qt_24mp, "qt", 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(measure, ours_100mp, "ours", 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(measure, qt_100mp, "qt", 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        QGuiApplication app(argc, argv);
        return child(QString::fromLatin1(argv[2]), cameras[std::atoi(argv[3])],
                     QString::fromLocal8Bit(argv[4]));
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Camera& camera : cameras) {
        Figures& ours = figures["ours" + std::to_string(camera.megapixels)];
        Figures& qt = figures["qt" + std::to_string(camera.megapixels)];
        std::printf("ours %d MP: first export in a new process %.2f ms (warm %.2f ms), peak "
                    "memory growth %.1f MB, %lld bytes; qt: paint %.2f ms, save %.2f ms, peak "
                    "memory growth %.1f MB, %lld bytes\n",
                    camera.megapixels, median(ours.ms), median(ours.extra),
                    median(ours.peakKiB) / 1024.0, static_cast<long long>(ours.bytes),
                    median(qt.extra), median(qt.ms), median(qt.peakKiB) / 1024.0,
                    static_cast<long long>(qt.bytes));
    }
    for (const Camera& camera : cameras) {
        Figures& ours = figures["ours" + std::to_string(camera.megapixels)];
        Figures& qt = figures["qt" + std::to_string(camera.megapixels)];
        std::printf("export-large mp=%d ours_ms=%.2f qt_ms=%.2f ours_peak_mb=%.1f\n",
                    camera.megapixels, median(ours.ms), median(qt.ms),
                    median(ours.peakKiB) / 1024.0);
    }
    return 0;
}
