/*
 * Sends the overlay to a running Capture One: renders it to a PNG in the user's temporary folder,
 * named after the overlay's description, and hands that path to Capture One. A failed write
 * becomes an OverlayFileError with the path and the system error code, and any std::exception is
 * logged and shown to the user over `parent`. overlayFileName keeps that name within NAME_MAX
 * bytes, and setSetOverlayEnabled sets an action's enabled state and tips from whether Capture One
 * runs.
 */
#include "SetOverlayAction.h"

#include <CaptureOne/CaptureOne.h>
#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/Alert.h>
#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/ErrorTexts.h>
#include <platform/Foundation/TemporaryDirectory.h>

#include <QAction>
#include <QCryptographicHash>
#include <QFileInfo>

#include <climits>
#include <cstring>
#include <functional>

namespace vistrels {

namespace {

// The temporary file could not be written.
class OverlayFileError : public platform::Error {
public:
    OverlayFileError(QString path, int code) : path_(std::move(path)), code_(code) {}
    // Names the file and its absolute folder, both taken from the stored path.
    std::optional<QString> errorDescription() const override {
        const QFileInfo file(path_);
        return QStringLiteral("The file “%1” couldn’t be saved in the folder “%2”.")
            .arg(file.fileName(), file.absolutePath());
    }
    std::optional<QString> failureReason() const override {
        // The system's message for the error code, read in the local encoding and ended with a
        // full stop.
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
        const QString path =
            platform::userTemporaryDirectory() + u'/' + overlayFileName(overlay.description());
        const cgr::CoreGraphicsRenderer renderer(overlay);
        // Drawn as it is written, beside the name and renamed into place: a file or link
        // planted under that name is replaced, never written through.
        try {
            platform::writeAtomically(path,
                                      [&](const std::function<void(const QByteArray&)>& write) {
                                          renderer.renderPNG(write);
                                      });
        } catch (const platform::AtomicWriteError& e) {
            // Only write failures are wrapped; rendering errors and this wrapped error reach the
            // outer catch alike.
            throw OverlayFileError(path, e.code());
        }
        // Reached only after the file has been written and renamed into place.
        captureOne->setOverlay(path);
    } catch (const std::exception& error) {
        platform::printError(error);
        platform::presentError(error, parent);
    }
}

QString overlayFileName(const QString& description) {
    const QString extension = QStringLiteral(".png");
    // Measured in UTF-8 bytes, since NAME_MAX limits the bytes of a name; a description that fits
    // is used unchanged.
    if ((description + extension).toUtf8().size() <= NAME_MAX)
        return description + extension;
    // Longer descriptions keep a prefix and get a hyphen and the first 16 hex digits of their
    // SHA-256, so long descriptions sharing a prefix still get different names in practice; the
    // tail is 21 ASCII characters, so its QString size equals its byte count.
    const QString tail = u'-' +
                         QString::fromLatin1(QCryptographicHash::hash(description.toUtf8(),
                                                                      QCryptographicHash::Sha256)
                                                 .toHex()
                                                 .left(16)) +
                         extension;
    // The longest run of whole characters whose UTF-8 fits before the tail.
    const qsizetype budget = NAME_MAX - tail.size();
    // Where NAME_MAX is 255 the budget is 234 bytes.
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < description.size()) {
        const QChar c = description.at(end);
        const bool pair = c.isHighSurrogate() && end + 1 < description.size() &&
                          description.at(end + 1).isLowSurrogate();
        // A lone surrogate is written in at most three bytes.
        const qsizetype size = pair ? 4 : c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        // The loop stops before the character that would cross the budget, so the prefix never
        // ends inside a character or splits a surrogate pair; with 233 bytes used, a following
        // 4-byte pair stops it.
        if (bytes + size > budget)
            break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return description.left(end) + tail;
}

void setSetOverlayEnabled(QAction& action, bool captureOneIsRunning) {
    // The same text is used for the tooltip and the status tip.
    const QString tip = captureOneIsRunning
                            ? QObject::tr("Set the rendered PNG as the overlay in Capture One")
                            : QObject::tr("Capture One is not running.");
    action.setEnabled(captureOneIsRunning);
    action.setToolTip(tip);
    action.setStatusTip(tip);
}

} // namespace vistrels
