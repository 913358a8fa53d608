// Export of camera-sized overlays as the user meets it: each measurement in a new process.
// The overlay: a 16 × 9 frame line with rows and columns every 100 pixels, holding a 4 × 3 frame
// line in thirds both ways that erases what lies beneath it, at 6000 × 4000 (24 MP) and
// 11648 × 8736 (100 MP), and at a new document's 3000 × 2000 for comparison. Both sides paint,
// encode and write the picture with its description (text chunk and extended attribute) to a
// file flushed to the disk with its folder; timed from the document in memory to the file on
// disk, with the growth of the process's peak resident memory meanwhile:
//   ours: the application's PNG export (the document's PNG file wrapper, written through the
//         save path), which paints and encodes band by band while it writes;
//   qt:   the renderer paints the whole bitmap, and Qt's PNG writer (libpng's default level)
//         saves it with the description's text through QSaveFile, the attribute set before
//         the rename.
// Then a new document's picture tall and thin (4 × 100 000 000, a PNG of about 100 MB from a
// bitmap that no process could hold): ours only, for its peak memory beside the file's size.
// Then whole processes of a small export: the application's export (export_probe_ours: the
// application's libraries and application object, the document read from its file, the PNG
// written) against a Qt program that paints and saves the same picture (export_probe_qt).
// Each run ends with one line per size, one for the tall picture and one for the processes:
//   export-large mp=… ours_ms=… qt_ms=… ours_peak_mb=… qt_peak_mb=… ours_bytes=… qt_bytes=…
//   export-tall ours_ms=… ours_peak_mb=… bytes=…
//   export-process ours_ms=… qt_ms=… ratio=…
#include "BenchSupport.h"
#include "ExportSupport.h"
#include "ProcessSupport.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/PropertyList.h>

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

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using overlay::AspectRatio;
using overlay::GridType;
using pictor::Color;

struct Picture {
    const char* name;
    std::int64_t width, height;
};
constexpr Picture pictures[] = {
    {"6", 3000, 2000}, {"24", 6000, 4000}, {"100", 11648, 8736}, {"tall", 4, 100000000}};
constexpr int tall = 3;

std::unique_ptr<vistrels::ViewModel> document(const Picture& picture) {
    auto document = std::make_unique<vistrels::ViewModel>();
    document->overlay().setSize(pictor::Size(double(picture.width), double(picture.height), 0));
    if (&picture == &pictures[tall])
        return document; // a new document's frame line
    AspectRatio inner(4, 3, Color(0, 0.6, 1, 1), Color(0, 0, 0, 0.25), 4, GridType::divisor(3),
                      GridType::divisor(3), std::nullopt);
    AspectRatio outer(16, 9, Color(1, 0.5, 0, 1), Color(0, 0, 0, 0.5), 6, GridType::pixels(100),
                      GridType::pixels(100), std::vector<AspectRatio>{inner});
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

// What Qt's side carries, as ours does: the document as XML in a text of the PNG, as a binary
// property list in the attribute.
bench::Description descriptionOf(const vistrels::ViewModel& document) {
    platform::PropertyListEncoder xml;
    xml.outputFormat = platform::PropertyListEncoder::OutputFormat::xml;
    const QString keyword = overlay::utTypeAspectRatio().identifier();
    return {keyword, QString::fromUtf8(xml.encode(document.overlay())), "user." + keyword.toUtf8(),
            platform::PropertyListEncoder().encode(document.overlay())};
}

// The child: one export, printed as "ms peak_kib".
int child(const QString& kind, const Picture& picture, const QString& path) {
    const auto doc = document(picture);
    QElapsedTimer clock;
    resetPeak();
    const long base = peakKiB();
    clock.start();
    if (kind == QLatin1String("ours")) {
        platform::writeDocument(*doc, platform::UTType::png(), path);
    } else {
        const bench::Description description = descriptionOf(*doc);
        const cgr::CoreGraphicsRenderer renderer(doc->overlay());
        if (!bench::saveWithQt(*renderer.context().bitmap(), path, -1, description))
            return 1;
    }
    std::printf("%.2f %ld\n", clock.nsecsElapsed() / 1e6, peakKiB() - base);
    return 0;
}

struct Figures {
    std::vector<double> ms;
    std::vector<long> peakKiB;
    bench::WrittenPNG written;
};
std::map<std::string, Figures> figures;

using bench::median;

void measure(benchmark::State& state, const char* kind, int index) {
    const Picture& picture = pictures[index];
    Figures& f = figures[std::string(kind) + picture.name];
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.png"));
    for (auto _ : state) {
        QProcess process;
        process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), QString::fromLatin1(kind), QString::number(index), path});
        if (!process.waitForFinished(1800000) || process.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 2) {
            state.SkipWithError("the measuring process printed no figures");
            return;
        }
        f.ms.push_back(out[0].toDouble());
        f.peakKiB.push_back(out[1].toLong());
        state.SetIterationTime(f.ms.back() / 1000);
    }
    f.written = bench::writtenPNG(path);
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
BENCHMARK_CAPTURE(measure, ours_tall, "ours", tall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::map<std::string, std::vector<double>> processMs;

// Whole processes of a new document's export, in turn so that the machine's load falls on
// both alike.
void BM_ExportProcesses(benchmark::State& state) {
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("new.vistrel"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(vistrels::ViewModel()
                       .fileWrapper({overlay::utTypeAspectRatio()})
                       .regularFileContents()
                       .value()) < 0) {
        state.SkipWithError("the document could not be written");
        return;
    }
    file.close();
    const QByteArray bin = QFile::encodeName(QCoreApplication::applicationDirPath());
    const QByteArray output = QFile::encodeName(folder.filePath(QStringLiteral("export.png")));
    const std::vector<std::pair<std::string, std::vector<QByteArray>>> commands = {
        {"ours", {bin + "/export_probe_ours", QFile::encodeName(input), output}},
        {"qt", {bin + "/export_probe_qt", output}},
    };
    bench::runInTurn(state, commands, bench::spawnAndWait, processMs);
}
BENCHMARK(BM_ExportProcesses)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        QGuiApplication app(argc, argv);
        return child(QString::fromLatin1(argv[2]), pictures[std::atoi(argv[3])],
                     QString::fromLocal8Bit(argv[4]));
    }
    QGuiApplication app(argc, argv);
    bench::runBenchmarks(argc, argv);
    for (int i = 0; i < tall; ++i) {
        const Picture& picture = pictures[i];
        Figures& ours = figures[std::string("ours") + picture.name];
        Figures& qt = figures[std::string("qt") + picture.name];
        std::printf("%s MP, painted, encoded and written to disk in a new process: ours %.2f ms, "
                    "peak memory growth %.1f MB, zlib level %s, %lld bytes; qt %.2f ms, peak "
                    "memory growth %.1f MB, zlib level %s, %lld bytes\n",
                    picture.name, median(ours.ms), median(ours.peakKiB) / 1024.0,
                    ours.written.zlibLevel, static_cast<long long>(ours.written.bytes),
                    median(qt.ms), median(qt.peakKiB) / 1024.0, qt.written.zlibLevel,
                    static_cast<long long>(qt.written.bytes));
    }
    for (int i = 0; i < tall; ++i) {
        const Picture& picture = pictures[i];
        Figures& ours = figures[std::string("ours") + picture.name];
        Figures& qt = figures[std::string("qt") + picture.name];
        std::printf("export-large mp=%s ours_ms=%.2f qt_ms=%.2f ours_peak_mb=%.1f "
                    "qt_peak_mb=%.1f ours_bytes=%lld qt_bytes=%lld\n",
                    picture.name, median(ours.ms), median(qt.ms), median(ours.peakKiB) / 1024.0,
                    median(qt.peakKiB) / 1024.0, static_cast<long long>(ours.written.bytes),
                    static_cast<long long>(qt.written.bytes));
    }
    const Figures& t = figures["ourstall"];
    std::printf("export-tall ours_ms=%.2f ours_peak_mb=%.1f bytes=%lld\n", median(t.ms),
                median(t.peakKiB) / 1024.0, static_cast<long long>(t.written.bytes));
    const double oursProcess = median(processMs["ours"]), qtProcess = median(processMs["qt"]);
    std::printf("export-process ours_ms=%.1f qt_ms=%.1f ratio=%.3f\n", oursProcess, qtProcess,
                oursProcess / qtProcess);
    return 0;
}
