// Opens one document as the application does, paints it on a canvas and renders its PNG, each
// step in a memory limit, and prints one line per step:
//   opened | open failed: <error>
//   painted
//   rendered <bytes> | render failed: <error>
// Errors that reach here as anything but the application's own error type print
// "<step> escaped: <what>" and end with status 3. A crash, an abort or exceeding the limit ends
// the process otherwise; HostileDocumentTest runs it and judges the lines.
//
// The limits: an address space of VISTRELS_PROBE_MEMORY_MB (default 3072) megabytes. Under
// AddressSanitizer, which reserves terabytes of address space for itself, the caller limits
// the process through ASAN_OPTIONS instead. And VISTRELS_PROBE_CPU_SECONDS (default 600) seconds
// of processor time, after which the kernel ends the process with SIGXCPU: a runaway is told
// by the processor time it takes, which a busy machine does not stretch as it stretches the
// time on the clock.
#include <app/OverlayCanvas.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/FileWrapper.h>
#include <platform/Foundation/UTType.h>

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <cstdio>
#include <exception>
#include <memory>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define VISTRELS_PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VISTRELS_PROBE_ASAN 1
#endif
#endif

namespace {

void say(const QString& line) {
    std::printf("probe: %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QString errorText(const platform::Error& error) {
    return error.localizedDescription() + QStringLiteral(" / ") +
           error.failureReason().value_or(QString());
}

void limitMemory() {
#ifndef VISTRELS_PROBE_ASAN
    bool ok = false;
    const qulonglong megabytes = qEnvironmentVariable("VISTRELS_PROBE_MEMORY_MB").toULongLong(&ok);
    const rlim_t bytes = rlim_t(ok ? megabytes : 3072) * 1024 * 1024;
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::perror("setrlimit");
#endif
}

void limitProcessorTime() {
    bool ok = false;
    const qulonglong seconds = qEnvironmentVariable("VISTRELS_PROBE_CPU_SECONDS").toULongLong(&ok);
    const rlim_t soft = ok ? rlim_t(seconds) : 600;
    const rlimit limit{soft, soft + 10};
    if (setrlimit(RLIMIT_CPU, &limit) != 0)
        std::perror("setrlimit");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    limitMemory();
    limitProcessorTime();
    const QString path = QString::fromLocal8Bit(argv[1]);
    const platform::UTType type = QFileInfo(path).suffix() == QStringLiteral("png")
                                      ? platform::UTType::png()
                                      : overlay::utTypeAspectRatio();

    std::unique_ptr<vistrels::ViewModel> document;
    try {
        document = std::make_unique<vistrels::ViewModel>(
            platform::FileDocumentReadConfiguration{type, platform::FileWrapper::read(path)});
        say(QStringLiteral("opened"));
    } catch (const platform::Error& error) {
        say(QStringLiteral("open failed: ") + errorText(error));
        return 0;
    } catch (const std::exception& error) {
        say(QStringLiteral("open escaped: ") + QString::fromUtf8(error.what()));
        return 3;
    }

    {
        vistrels::OverlayCanvas canvas(document->overlay());
        canvas.resize(600, 400);
        QSignalSpy rendered(&canvas, &vistrels::OverlayCanvas::overlayRendered);
        canvas.grab();
        // A picture drawn off the main thread: wait for it and show it.
        if (canvas.isRendering()) {
            while (canvas.isRendering())
                rendered.wait(1000);
            canvas.grab();
        }
        say(QStringLiteral("painted"));
    }

    try {
        const QByteArray png = document->overlay().render();
        say(QStringLiteral("rendered %1").arg(png.size()));
    } catch (const platform::Error& error) {
        say(QStringLiteral("render failed: ") + errorText(error));
    } catch (const std::exception& error) {
        say(QStringLiteral("render escaped: ") + QString::fromUtf8(error.what()));
        return 3;
    }
    return 0;
}
