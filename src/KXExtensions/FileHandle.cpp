/*
 * Watches a file descriptor for escape sequences of the form ESC ] digit ; word BEL and passes the
 * word to a callback. readTitle creates a TitleWatch, whose QSocketNotifier calls dataAvailable
 * whenever the descriptor becomes readable. At end of input or on a hard read error, the watch
 * disables its notifier and deletes itself.
 */
#include "FileHandle.h"

#include "String.h"
#include "Utf8.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace kx {

namespace {

class TitleWatch : public QObject {
public:
    TitleWatch(int fd, std::function<void(const QString&)> callback)
        : fd_(fd), callback_(std::move(callback)), notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, &TitleWatch::dataAvailable);
    }

private:
    void dataAvailable() {
        char buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // EINTR and EAGAIN are transient: the notifier stays enabled and calls again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) { // end of file, or a handle that can no longer be read
            notifier_.setEnabled(false);
            deleteLater();
            return;
        }
        // Each chunk is decoded on its own, so a sequence split across two reads, or a chunk that
        // is not UTF-8, reports nothing.
        const auto text = utf8String(QByteArray(buffer, n));
        if (!text)
            return;
        static const QRegularExpression title =
            regularExpression(QStringLiteral("\\x{1B}\\]\\d;(\\w+)\\x{07}"));
        // Only the first match in a chunk is reported, and \w+ does not match titles that contain
        // spaces.
        if (const auto match = firstMatch(title, *text))
            if (const auto name = matchedString(*match, 1, *text))
                callback_(*name);
    }

    int fd_;
    std::function<void(const QString&)> callback_;
    QSocketNotifier notifier_;
};

} // namespace

QObject* readTitle(int fileHandle, std::function<void(const QString&)> callback) {
    // The watch has no parent; the caller holds the pointer until the watch deletes itself.
    return new TitleWatch(fileHandle, std::move(callback));
}

} // namespace kx
