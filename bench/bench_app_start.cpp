// The application's start as a user meets it: a fresh process up to its first window painted
// (app_start_probe: the application's own main, offscreen), in turn with a Qt Widgets program
// that shows an empty main window (widgets_hello_probe), and the same program linked also with
// the libraries that the application loads besides Widgets (Svg, UiTools, Network, OpenGL):
// what loading those costs at start, beside the application's whole start. Ends with
//   app-start ours_ms=… widgets_hello_ms=… widgets_hello_with_libraries_ms=… libraries_ms=…
#include "BenchSupport.h"
#include "ProcessSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::vector<double>> ms;

void BM_StartProcesses(benchmark::State& state) {
    const QByteArray bin = QFile::encodeName(QCoreApplication::applicationDirPath());
    const std::vector<std::pair<std::string, QByteArray>> programs = {
        {"ours", bin + "/app_start_probe"},
        {"hello", bin + "/widgets_hello_probe"},
        {"hello_libraries", bin + "/widgets_hello_probe_libraries"},
    };
    bench::runInTurn(
        state, programs, [](const QByteArray& program) { return bench::spawnAndWait({program}); },
        ms);
}
BENCHMARK(BM_StartProcesses)->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The application's settings and caches go to a folder of this run, not the user's.
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = bench::median(ms["ours"]), hello = bench::median(ms["hello"]),
                 libraries = bench::median(ms["hello_libraries"]);
    std::printf("app-start ours_ms=%.1f widgets_hello_ms=%.1f widgets_hello_with_libraries_ms=%.1f "
                "libraries_ms=%.1f\n",
                ours, hello, libraries, libraries - hello);
    return 0;
}
