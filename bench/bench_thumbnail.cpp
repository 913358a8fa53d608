// The thumbnailer as a file manager meets it: a fresh process per thumbnail.
//   ours:    vistrels-thumbnailer -s 256 on the default document (3000 × 2000, one frame line)
//   gdk:     gdk-pixbuf-thumbnailer -s 256 on the exported PNG of the same overlay
//   million: vistrels-thumbnailer -s 256 on the same frame line in a 1e6 × 1e6 document
// run in turn, so that the machine's load falls on all three alike. Then the thumbnailer's
// start, in turn with
//   hello:   the least a Qt Gui program does (gui_hello_probe: Qt Gui loaded, a 1 × 1 picture
//            made)
//   qt:      a Qt program that paints the same thumbnail with QPainter and saves it with
//            QImage (export_probe_qt --size 256)
// Then every hostile document once, with its time and peak memory. Each output is handed over
// empty, as tumbler hands it over.
#include "BenchSupport.h"
#include "ProcessSupport.h"

#include <overlay/OverlayGen.h>
#include <platform/Foundation/PropertyList.h>
#include <preview/ThumbnailHost.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using pictor::Color;
using pictor::Size;

using bench::Run;
using bench::spawnAndWait;

// A child's peak memory counts the memory of the process it was started from (the child
// shares it until it starts its program), and this program holds large documents while it
// makes them. So the processes are started by a small launcher forked before anything else.
struct Launcher {
    int requests = -1, replies = -1;

    bool readAll(int fd, void* data, std::size_t n) {
        auto* p = static_cast<char*>(data);
        while (n > 0) {
            const ssize_t got = ::read(fd, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= std::size_t(got);
        }
        return true;
    }
    void start() {
        int toLauncher[2], fromLauncher[2];
        if (::pipe(toLauncher) != 0 || ::pipe(fromLauncher) != 0)
            return;
        if (::fork() == 0) {
            ::close(toLauncher[1]);
            ::close(fromLauncher[0]);
            for (;;) {
                std::uint32_t count = 0;
                if (!readAll(toLauncher[0], &count, sizeof count))
                    ::_exit(0);
                std::vector<QByteArray> args;
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::uint32_t size = 0;
                    readAll(toLauncher[0], &size, sizeof size);
                    QByteArray arg(qsizetype(size), '\0');
                    readAll(toLauncher[0], arg.data(), size);
                    args.push_back(arg);
                }
                const Run run = spawnAndWait(std::move(args));
                if (::write(fromLauncher[1], &run, sizeof run) != sizeof run)
                    ::_exit(1);
            }
        }
        ::close(toLauncher[0]);
        ::close(fromLauncher[1]);
        requests = toLauncher[1];
        replies = fromLauncher[0];
    }
    Run run(const QStringList& command) {
        QByteArray message;
        const auto put = [&](std::uint32_t v) { message.append(reinterpret_cast<char*>(&v), 4); };
        put(std::uint32_t(command.size()));
        for (const QString& a : command) {
            const QByteArray native = QFile::encodeName(a);
            put(std::uint32_t(native.size()));
            message += native;
        }
        Run run;
        if (::write(requests, message.constData(), std::size_t(message.size())) != message.size() ||
            !readAll(replies, &run, sizeof run))
            return {};
        return run;
    }
};
Launcher launcher;

// Runs a command whose last argument names its output, handed over empty, as tumbler hands
// it over (it makes the file, then runs the thumbnailer on it).
Run runProcess(const QStringList& command) {
    if (command.size() > 1) {
        QFile output(command.last());
        if (output.exists() && !output.resize(0))
            return {};
    }
    return launcher.run(command);
}

using bench::median;

// A binary property list in which one frame line is listed `count` times by reference: small on
// disk, `count` frame lines once read.
QByteArray sharedReferences(int count) {
    std::vector<QByteArray> objects;
    const auto ascii = [](const char* text) {
        const QByteArray t(text);
        return char(0x50 | t.size()) + t; // strings up to 14 characters
    };
    const auto real = [](double v) {
        QByteArray b(1, char(0x23));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 7; i >= 0; --i)
            b += char(bits >> (8 * i));
        return b;
    };
    const auto dict = [](std::initializer_list<std::pair<int, int>> entries) {
        QByteArray b(1, char(0xD0 | int(entries.size())));
        for (const auto& e : entries)
            b += char(e.first);
        for (const auto& e : entries)
            b += char(e.second);
        return b;
    };
    // 0 top, 1 "size", 2 "ratios", 3 size, 4 ratios, 5 "width", 6 "height", 7 "margin",
    // 8 3000.0, 9 0.0, 10 ratio, 11 "id", 12 its UUID, 13 "color", 14 colour, 15 "red",
    // 16 "green", 17 "blue", 18 "alpha", 19 1.0, 20 "weight", 21 10.0, 22 2000.0
    QByteArray ratios(1, char(0xAF));
    ratios += char(0x12);
    for (int i = 3; i >= 0; --i)
        ratios += char(count >> (8 * i));
    ratios += QByteArray(count, char(10));
    QByteArray uuid = "\x5F\x10\x24";
    uuid += "0F0E0D0C-0B0A-4908-8706-050403020100";
    objects = {dict({{1, 3}, {2, 4}}),
               ascii("size"),
               ascii("ratios"),
               dict({{5, 8}, {6, 22}, {7, 9}}),
               ratios,
               ascii("width"),
               ascii("height"),
               ascii("margin"),
               real(3000),
               real(0),
               dict({{11, 12}, {5, 19}, {6, 19}, {13, 14}, {20, 21}}),
               ascii("id"),
               uuid,
               ascii("color"),
               dict({{15, 19}, {16, 9}, {17, 9}, {18, 19}}),
               ascii("red"),
               ascii("green"),
               ascii("blue"),
               ascii("alpha"),
               real(1),
               ascii("weight"),
               real(10),
               real(2000)};
    QByteArray out = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (const QByteArray& o : objects) {
        offsets.push_back(std::uint32_t(out.size()));
        out += o;
    }
    const auto tableOffset = std::uint64_t(out.size());
    for (std::uint32_t o : offsets)
        for (int i = 3; i >= 0; --i)
            out += char(o >> (8 * i));
    QByteArray trailer(32, '\0');
    trailer[6] = 4; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = char(objects.size());
    for (int i = 0; i < 8; ++i)
        trailer[24 + i] = char(tableOffset >> (8 * (7 - i)));
    return out + trailer;
}

struct Files {
    QTemporaryDir dir{QDir::tempPath() + "/bench_thumbnail-XXXXXX"};
    QString thumbnailer, gdk;
    QString defaultDocument, exportedPNG, millionDocument;
    std::vector<std::pair<std::string, QString>> hostile;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path(name)));
        return path(name);
    }
    QString document(const QString& name, const OverlayGen& overlay) const {
        return write(name, platform::PropertyListEncoder().encode(overlay));
    }
};
Files* files = nullptr;

AspectRatio frame(double w, double h, double weight, GridType rows = GridType::none(),
                  GridType columns = GridType::none()) {
    return AspectRatio(w, h, Color(1, 0, 0, 1), Color::clear(), weight, rows, columns,
                       std::nullopt);
}

void makeFiles(Files& f) {
    f.thumbnailer = QCoreApplication::applicationDirPath() + "/vistrels-thumbnailer";
    f.gdk = QStandardPaths::findExecutable("gdk-pixbuf-thumbnailer");
    // The application's new document: 3000 × 2000, clear, one default frame line.
    const OverlayGen overlay(3000, 2000, 0, Color::clear(), {AspectRatio::defaultRatio()});
    f.defaultDocument = f.document("default.vistrel", overlay);
    f.exportedPNG = f.write("overlay_1x1.png", overlay.render());
    const OverlayGen million(1000000, 1000000, 0, Color::clear(), overlay.ratios());
    f.millionDocument = f.document("million.vistrel", million);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto add = [&](const char* name, const QString& path) {
        f.hostile.emplace_back(name, path);
    };
    const auto sized = [&](const char* name, Size size, std::vector<AspectRatio> ratios) {
        add(name, f.document(QString::fromLatin1(name) + ".vistrel",
                             OverlayGen(size, Color::clear(), std::move(ratios))));
    };
    sized("size-1e12", Size(1e12, 1e12, 0),
          {frame(1, 1, 10, GridType::pixels(1), GridType::divisor(1000000000))});
    sized("size-nan", Size(nan, 2000.0, 0.0), {frame(1, 1, 10)});
    sized("size-negative", Size(-3000.0, -2000.0, 0.0), {frame(1, 1, 10)});
    sized("weights-1e9", Size(3000, 2000, 0), {frame(1, 1, 1e9), frame(3, 2, -1e9)});
    sized("pixel-grid-1", Size(3000, 2000, 0),
          {frame(3, 2, 1, GridType::pixels(1), GridType::pixels(1))});
    sized("divisor-int64-max", Size(3000, 2000, 0),
          {frame(3, 2, 1, GridType::divisor(std::numeric_limits<std::int64_t>::max()),
                 GridType::divisor(std::numeric_limits<std::int64_t>::min()))});
    std::vector<AspectRatio> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back(frame(1 + i % 7, 1 + i % 5, 1 + i % 3));
    sized("frame-lines-100000", Size(3000, 2000, 0), std::move(many));
    AspectRatio nested = frame(1, 1, 2);
    for (int i = 0; i < 200; ++i) {
        AspectRatio outer = frame(i % 2 ? 3 : 2, i % 2 ? 2 : 3, 2);
        outer.children = std::vector<AspectRatio>{nested};
        nested = outer;
    }
    sized("nesting-200", Size(3000, 2000, 0), {nested});
    QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    deep += QByteArray("<array>").repeated(50000) + QByteArray("</array>").repeated(50000);
    add("nesting-beyond-decoder", f.write("deep.vistrel", deep + "</plist>"));
    QByteArray garbage(1 << 19, '\0');
    QRandomGenerator random(7);
    for (char& c : garbage)
        c = char(random.generate());
    add("garbage-512KB", f.write("garbage.vistrel", garbage));
    add("bplist-header-garbage", f.write("bplist.vistrel", "bplist00" + garbage));
    // One frame line listed 24 000 times by reference: within the reader's memory budget, so
    // 24 000 frame lines to draw; and a million times, beyond it.
    add("shared-references-24000", f.write("shared-24000.vistrel", sharedReferences(24000)));
    add("shared-references-1000000", f.write("shared.vistrel", sharedReferences(1000000)));
    // The largest document the thumbnailer reads: frame lines up to its file size limit.
    QByteArray full;
    for (int n = 1000;; n += 250) {
        std::vector<AspectRatio> lines;
        lines.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            lines.push_back(frame(1 + i % 7, 1 + i % 5, 1 + i % 3));
        const OverlayGen candidate(Size(3000, 2000, 0), Color::clear(), lines);
        const QByteArray bytes = platform::PropertyListEncoder().encode(candidate);
        if (bytes.size() > preview::ThumbnailHost::maximumFileSize)
            break;
        full = bytes;
    }
    add("largest-readable-document", f.write("largest.vistrel", full));
    QFile large(f.path("large.vistrel"));
    if (large.open(QIODevice::WriteOnly))
        large.resize(qint64(1) << 30); // sparse
    add("file-1GB", f.path("large.vistrel"));
}

std::map<std::string, std::vector<double>> ms;
std::vector<double> oursPeak;

void BM_ThumbnailProcesses(benchmark::State& state) {
    const QString out = files->path("out.png");
    bool millionFirst = false;
    for (auto _ : state) {
        const QStringList oursCommand{files->thumbnailer, "-s", "256", files->defaultDocument, out};
        const QStringList millionCommand{files->thumbnailer, "-s", "256", files->millionDocument,
                                         out};
        // Turn about, so that neither document always runs second.
        const Run first = runProcess(millionFirst ? millionCommand : oursCommand);
        const Run second = runProcess(millionFirst ? oursCommand : millionCommand);
        const Run& ours = millionFirst ? second : first;
        const Run& million = millionFirst ? first : second;
        millionFirst = !millionFirst;
        ms["ours"].push_back(ours.ms);
        ms["million"].push_back(million.ms);
        oursPeak.push_back(ours.peakMB);
        oursPeak.push_back(million.peakMB);
        if (ours.exitCode != 0 || million.exitCode != 0)
            state.SkipWithError("the thumbnailer failed");
        if (!files->gdk.isEmpty()) {
            const Run gdk = runProcess({files->gdk, "-s", "256", files->exportedPNG, out});
            ms["gdk"].push_back(gdk.ms);
        }
    }
}
BENCHMARK(BM_ThumbnailProcesses)->Unit(benchmark::kMillisecond)->Iterations(31);

// The thumbnailer's whole process beside the least a Qt Gui program costs, and beside a Qt
// program that makes the same thumbnail.
void BM_ThumbnailStart(benchmark::State& state) {
    const QString bin = QCoreApplication::applicationDirPath();
    const QString out = files->path("start.png");
    const std::vector<std::pair<std::string, QStringList>> commands = {
        {"start_ours", {files->thumbnailer, "-s", "256", files->defaultDocument, out}},
        {"start_hello", {bin + "/gui_hello_probe"}},
        {"start_qt", {bin + "/export_probe_qt", "--size", "256", out}},
    };
    bench::runInTurn(state, commands, runProcess, ms);
}
BENCHMARK(BM_ThumbnailStart)->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace

int main(int argc, char** argv) {
    launcher.start();
    QCoreApplication app(argc, argv);
    Files f;
    files = &f;
    f.dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP"));
    makeFiles(f);
    std::printf("files in %s\n", qPrintable(f.dir.path()));
    bench::runBenchmarks(argc, argv);

    const double ours = median(ms["ours"]), gdk = median(ms["gdk"]),
                 million = median(ms["million"]);
    const double peak = oursPeak.empty() ? 0 : *std::max_element(oursPeak.begin(), oursPeak.end());
    if (f.gdk.isEmpty())
        std::printf("gdk-pixbuf-thumbnailer not found (package libgdk-pixbuf2.0-bin)\n");
    std::printf("thumbnail ours_ms=%.1f gdk_ms=%.1f ratio=%.3f million_ms=%.1f ours_peak_mb=%.1f\n",
                ours, gdk, ours / gdk, million, peak);
    const double start = median(ms["start_ours"]), hello = median(ms["start_hello"]),
                 qt = median(ms["start_qt"]);
    std::printf("thumbnail-start ours_ms=%.2f hello_ms=%.2f ratio=%.3f qt_ms=%.2f qt_ratio=%.3f\n",
                start, hello, start / hello, qt, start / qt);

    // Hostile documents: a thumbnail (exit 0) or a clean error (exit 1), within a second and
    // 100 MB each.
    double worstMs = 0, worstMB = 0;
    for (const auto& [name, path] : f.hostile) {
        const Run run = runProcess({f.thumbnailer, "-s", "256", path, f.path("hostile.png")});
        std::printf("thumbnail-hostile case=%s exit=%d ms=%.1f peak_mb=%.1f\n", name.c_str(),
                    run.exitCode, run.ms, run.peakMB);
        worstMs = std::max(worstMs, run.ms);
        worstMB = std::max(worstMB, run.peakMB);
    }
    std::printf("thumbnail-hostile max_ms=%.1f max_peak_mb=%.1f\n", worstMs, worstMB);
    return 0;
}
