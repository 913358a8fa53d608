#include "SetOverlayAction.h"

#include <CaptureOne/CaptureOne.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/Alert.h>
#include <platform/Foundation/FileWrapper.h>
#include <platform/Foundation/TemporaryDirectory.h>

#include <QFileInfo>

#include <cstring>
#include <iostream>

namespace vistrels {

namespace {

// The temporary file could not be written.
class OverlayFileError : public platform::Error {
public:
    OverlayFileError(QString path, int code) : path_(std::move(path)), code_(code) {}
    std::optional<QString> errorDescription() const override {
        const QFileInfo file(path_);
        return QStringLiteral("The file “%1” couldn’t be saved in the folder “%2”.")
            .arg(file.fileName(), file.absolutePath());
    }
    std::optional<QString> failureReason() const override {
        return QString::fromLocal8Bit(std::strerror(code_)) + u'.';
    }

private:
    QString path_;
    int code_;
};

} // namespace

void setOverlayAction(const overlay::OverlayGen& overlay, QWidget* parent) {
    // Nothing is made or written unless a Capture One runs.
    const std::shared_ptr<captureone::CaptureOne> captureOne =
        captureone::CaptureOne::runningCaptureOne();
    if (!captureOne)
        return;
    try {
        const QByteArray png = overlay.render();
        const QString path = platform::userTemporaryDirectory() + u'/' + overlay.description() +
                             QStringLiteral(".png");
        // Written beside and renamed into place: a file or link planted under that name is
        // replaced, never written through.
        try {
            platform::writeAtomically(path, png);
        } catch (const platform::AtomicWriteError& e) {
            throw OverlayFileError(path, e.code());
        }
        captureOne->setOverlay(path);
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        platform::presentError(error, parent);
    }
}

} // namespace vistrels
