// The application's PNG export as one process, for bench_export_large's whole-process figure:
// linked with the application's library (and so with every library the application loads), it
// makes the application object as the application does, opens the document INPUT through the
// document type and writes it as PNG to OUTPUT through the save path (text chunk, extended
// attribute, flushed to the disk). Exits 0 once the picture is written.
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    try {
        const auto type =
            platform::DocumentType::of<vistrels::ViewModel>(overlay::utTypeAspectRatio());
        const auto document =
            platform::readDocument(type, overlay::utTypeAspectRatio(), QFile::decodeName(argv[1]));
        platform::writeDocument(*document, platform::UTType::png(), QFile::decodeName(argv[2]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
