// Saves two versions of a large document and of a large exported PNG through the application's
// own save path, in turn and without end, starting at step FIRST (0 to 3: document 0, picture 0,
// document 1, picture 1): the program that the kill test stops with SIGKILL at random moments.
// Prints "ready" when it is about to save, and "saved STEP" each time a save has returned.
#include "SaveLoopDocuments.h"

#include <platform/AppKit/FileDocument.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER FIRST\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::unique_ptr<vistrels::ViewModel> documents[] = {testsupport::saveLoopDocument(0),
                                                              testsupport::saveLoopDocument(1)};
    const std::unique_ptr<vistrels::ViewModel> pictures[] = {testsupport::saveLoopPicture(0),
                                                             testsupport::saveLoopPicture(1)};
    std::puts("ready");
    std::fflush(stdout);
    for (int step = std::atoi(argv[2]);; step = (step + 1) % 4) {
        if (step % 2 == 0)
            platform::writeDocument(*documents[step / 2], overlay::utTypeAspectRatio(),
                                    folder.filePath("overlay.vistrel"));
        else
            platform::writeDocument(*pictures[step / 2], platform::UTType::png(),
                                    folder.filePath("overlay.png"));
        std::printf("saved %d\n", step);
        std::fflush(stdout);
    }
}
