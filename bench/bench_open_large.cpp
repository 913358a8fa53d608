// Opening large documents in the editor as the user meets it: each measurement in a new process
// (offscreen), from its start to the canvas's first paint (ms), and to its first paint that shows
// the overlay (overlay_ms: an overlay of many frame lines is drawn off the main thread, while
// the window already shows and answers).
//   open:  a 3000 × 2000 document of N frame lines (N = 1, 1 000, 10 000) at the top level,
//          cycling through five ratios and weights, every third with a translucent fill, every
//          other one erasing, every seventh with a grid of 100 pixels.
//   edit:  in the process of 1 and of 1 000 frame lines, once the canvas shows the overlay: the
//          frame line in the middle of the list is selected, its form shown in the inspector,
//          and its width typed and committed with Return, again and again; each edit is timed
//          from the key to the canvas's paint of the changed overlay (redraw_ms), and for the
//          time the key's handling holds the main thread (blocked_ms).
// Each run ends with one line per size and one per edited size:
//   open-large lines=N ms=… overlay_ms=… main_cpu_ms=… (the main thread's processor time to the
//   first paint, which the machine's load sways less)
//   edit-redraw lines=N redraw_ms=… blocked_ms=…
#include "BenchDocuments.h"
#include "BenchSupport.h"

#include <app/AspectRatioList.h>
#include <app/Inspector.h>
#include <app/OverlayCanvas.h>
#include <app/RatioEditView.h>
#include <app/ViewModel.h>
#include <app/VistrelApp.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/AppKit/NumberField.h>

#include <QApplication>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int sizes[] = {1, 1000, 10000};
constexpr int edits = 15;

// Processor time of the calling thread, in milliseconds.
double threadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits until the canvas has painted the overlay's current picture: a paint after which no
// picture is being drawn off the main thread (a paint that starts one shows the last picture).
class PictureWait : public QObject {
public:
    explicit PictureWait(vistrels::OverlayCanvas& canvas) : canvas_(canvas) {
        canvas_.installEventFilter(this);
    }

    // Runs the event loop until the next such paint; the time it ended. A paint that does not
    // come within two minutes ends the process.
    std::int64_t wait() {
        painted_ = false;
        QEventLoop loop;
        loop_ = &loop;
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        loop_ = nullptr;
        if (!painted_) {
            std::fprintf(stderr, "the canvas did not paint the overlay\n");
            std::_Exit(5);
        }
        return paintedAt_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &canvas_ && event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] {
                if (canvas_.contentsRect().isEmpty())
                    return;
                if (!firstPaintAt_) {
                    firstPaintAt_ = nowNs();
                    firstPaintCpu_ = threadCpuMs();
                }
                if (painted_ || canvas_.isRendering())
                    return;
                painted_ = true;
                paintedAt_ = nowNs();
                if (loop_)
                    loop_->quit();
            });
        return false;
    }

public:
    // When the canvas first painted, whatever it showed, and the main thread's processor time
    // until then.
    std::int64_t firstPaintAt() const { return firstPaintAt_; }
    double firstPaintCpu() const { return firstPaintCpu_; }

private:
    vistrels::OverlayCanvas& canvas_;
    std::int64_t firstPaintAt_ = 0;
    double firstPaintCpu_ = 0;
    QEventLoop* loop_ = nullptr;
    bool painted_ = false;
    std::int64_t paintedAt_ = 0;
};

template <class T> T* findInWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (T* found = window->findChild<T*>())
            return found;
    return nullptr;
}

// The child: opens the document as the application does and prints the times of the canvas's
// first paint and of its first paint of the overlay, then one line "blocked_ms redraw_ms" per
// edit when asked.
int child(int argc, char** argv, const QString& path, int lines, bool edit) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistrels"));
    QApplication::setOrganizationName(QStringLiteral("Quillon"));
    vistrels::VistrelApp app;
    app.launch({path});
    auto* canvas = findInWindows<vistrels::OverlayCanvas>();
    if (!canvas)
        return 2;
    PictureWait picture(*canvas);
    // The application prints lines of its own: the figures are marked.
    const std::int64_t overlayPainted = picture.wait();
    std::printf("figures %lld %lld %.3f\n", static_cast<long long>(picture.firstPaintAt()),
                static_cast<long long>(overlayPainted), picture.firstPaintCpu());
    if (edit) {
        vistrels::Inspector::setTabSelection(2);
        auto* list = findInWindows<vistrels::AspectRatioList>();
        QTreeView* tree = list ? list->outlineView() : nullptr;
        if (!tree)
            return 3;
        tree->setFocus();
        tree->selectionModel()->setCurrentIndex(tree->model()->index(lines / 2, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        auto* form = findInWindows<vistrels::RatioEditView>();
        if (!form || form->disabled())
            return 4;
        platform::NumberField* field = form->widthField();
        for (int i = 0; i < edits; ++i) {
            // Typed over the whole text, as the user does.
            field->setFocus();
            field->selectAll();
            const QString digit = QString::number(2 + i % 2);
            QKeyEvent type(QEvent::KeyPress, Qt::Key_2 + i % 2, Qt::NoModifier, digit);
            QCoreApplication::sendEvent(field, &type);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            const std::int64_t start = nowNs();
            QCoreApplication::sendEvent(field, &press);
            const std::int64_t blocked = nowNs() - start;
            const std::int64_t redrawn = picture.wait() - start;
            std::printf("figures %.3f %.3f\n", double(blocked) / 1e6, double(redrawn) / 1e6);
        }
    }
    std::fflush(stdout);
    // Tearing down the window is no part of what is measured.
    std::_Exit(0);
}

struct Figures {
    std::vector<double> openMs, overlayMs, cpuMs, blockedMs, redrawMs;
};
std::map<int, Figures> figures;
QTemporaryDir* folder = nullptr;

void writeDocument(int lines, const QString& path) {
    vistrels::ViewModel document;
    document.overlay().setRatios(bench::variedFrameLines(lines));
    platform::writeDocument(document, overlay::utTypeAspectRatio(), path);
}

QString documentPath(int lines) {
    const QString path = folder->filePath(QStringLiteral("lines-%1.vistrel").arg(lines));
    if (!QFile::exists(path))
        writeDocument(lines, path);
    return path;
}

void open(benchmark::State& state) {
    const int lines = int(state.range(0));
    const bool edit = lines <= 1000;
    const QString path = documentPath(lines);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings of its own: the inspector's tab and anything else the editor remembers.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       folder->filePath(QStringLiteral("config")));
    Figures& f = figures[lines];
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments{QStringLiteral("--child"), path, QString::number(lines)};
        if (edit)
            arguments << QStringLiteral("--edit");
        const std::int64_t start = nowNs();
        process.start(QCoreApplication::applicationFilePath(), arguments);
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        QList<QByteArray> out;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("figures "))
                out.push_back(line.mid(8));
        if (out.isEmpty() || out.size() != 1 + (edit ? edits : 0)) {
            state.SkipWithError("the measuring process printed no figures");
            return;
        }
        const QList<QByteArray> opened = out[0].split(' ');
        const double ms = double(opened.value(0).toLongLong() - start) / 1e6;
        f.openMs.push_back(ms);
        f.overlayMs.push_back(double(opened.value(1).toLongLong() - start) / 1e6);
        f.cpuMs.push_back(opened.value(2).toDouble());
        for (qsizetype i = 1; i < out.size(); ++i) {
            const QList<QByteArray> edited = out[i].split(' ');
            f.blockedMs.push_back(edited.value(0).toDouble());
            f.redrawMs.push_back(edited.value(1).toDouble());
        }
        state.SetIterationTime(ms / 1000);
    }
}

BENCHMARK(open)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                     argc >= 5 && std::strcmp(argv[4], "--edit") == 0);
    QCoreApplication app(argc, argv);
    // "--write N PATH": only writes the document of N frame lines (for profiling a child).
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        writeDocument(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    QTemporaryDir temporary;
    folder = &temporary;
    bench::runBenchmarks(argc, argv);
    for (const int lines : sizes)
        std::printf("open-large lines=%d ms=%.1f overlay_ms=%.1f main_cpu_ms=%.1f\n", lines,
                    bench::median(figures[lines].openMs), bench::median(figures[lines].overlayMs),
                    bench::median(figures[lines].cpuMs));
    for (const int lines : sizes)
        if (!figures[lines].redrawMs.empty())
            std::printf("edit-redraw lines=%d redraw_ms=%.2f blocked_ms=%.2f\n", lines,
                        bench::median(figures[lines].redrawMs),
                        bench::median(figures[lines].blockedMs));
    return 0;
}
