#pragma once

// Shared pieces of the fuzz targets: one offscreen application per process, the document paths
// the application takes, and the rule that only the program's own errors may leave them.

#include <app/OverlayCanvas.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/FileWrapper.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>

#include <QEventLoop>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

// A fault of the program found by a target: libFuzzer saves the input.
[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

// Opens bytes as a document file the way the application does; nothing when it refuses them
// with one of its own errors.
inline std::unique_ptr<vistrels::ViewModel> openDocument(const QByteArray& bytes) {
    try {
        return std::make_unique<vistrels::ViewModel>(platform::FileDocumentReadConfiguration{
            overlay::utTypeAspectRatio(), platform::FileWrapper::regularFile(bytes)});
    } catch (const platform::Error&) {
        return nullptr;
    }
}

// Saves a document as the document type and returns the bytes written.
inline QByteArray saveDocument(const vistrels::ViewModel& document) {
    const platform::FileWrapper file = document.fileWrapper({overlay::utTypeAspectRatio()});
    if (!file.regularFileContents())
        fault("a saved document has no contents");
    return *file.regularFileContents();
}

// Paints the overlay on a canvas of the editor's usual size, as a window would.
inline void paintCanvas(overlay::OverlayGen& overlay, int width = 320, int height = 200) {
    vistrels::OverlayCanvas canvas(overlay);
    canvas.resize(width, height);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.render(&image);
    // An overlay of many frame lines is drawn off the main thread: wait for it, then show it.
    if (canvas.isRendering()) {
        QEventLoop loop;
        QObject::connect(&canvas, &vistrels::OverlayCanvas::overlayRendered, &loop,
                         &QEventLoop::quit);
        loop.exec();
        canvas.render(&image);
    }
}

// Renders the overlay to PNG bytes when it is small; a large one is rendered at a small size
// with the same frame lines, so one input never costs more than a thumbnail.
inline void renderSmall(overlay::OverlayGen& overlay) {
    const pictor::Size size = overlay.size();
    if (!(size.width * size.height <= 256.0 * 256.0)) {
        overlay.setSize(pictor::Size(64, 48, size.margin));
    }
    try {
        (void)overlay.render();
    } catch (const platform::Error&) {
    }
}

} // namespace fuzz
