#include "ThumbnailHost.h"

#include <platform/CoreGraphics/CGContext.h>
#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/Foundation/ErrorTexts.h>
#include <platform/Foundation/FileDescriptor.h>
#include <platform/Foundation/FileWrapperError.h>
#include <platform/QuickLook/QLPreviewProvider.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace preview {

using platform::CGContext;
using platform::CGSize;
using platform::QLFilePreviewRequest;
using platform::QLPreviewReply;

namespace {

// Control characters (a newline in a file name, in a message) would break the one-line report.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text.trimmed();
}

// Refuses, before anything is read, what no document can be: a device, a pipe (reading it could
// wait forever), a folder, or a file far larger than any overlay. A file that cannot be looked
// at is left to the provider, whose reading error names the cause.
void checkFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        throw ThumbnailError(QStringLiteral("It is a folder, not a document."));
    if (!S_ISREG(st.st_mode))
        throw ThumbnailError(QStringLiteral("It is not a regular file."));
    if (st.st_size > ThumbnailHost::maximumFileSize)
        throw ThumbnailError(
            QStringLiteral("The file is too large to preview (%1 bytes; at most %2).")
                .arg(st.st_size)
                .arg(ThumbnailHost::maximumFileSize));
}

[[noreturn]] void cannotSave(const QString& path, int error) {
    using platform::FileWrapperError;
    throw FileWrapperError::cannotSave(
        path, FileWrapperError::systemReason(QFileInfo(path).absolutePath(), error));
}

// The caller owns OUTPUT and may hold it open: tumbler makes the file, runs the thumbnailer and
// reads the picture back through its own descriptor. So the picture goes into that very file,
// truncated and written in place, never renamed over it. A file this program made is removed
// again when the write fails; a caller's file is left empty, never holding part of a picture. A
// cache entry read back at once: not flushed to the disk, which would cost more than the drawing.
// The caller's file is usually empty (tumbler makes it so): it is truncated only when it holds
// something, since truncating even an empty file makes some file systems (ext4) write it out on
// closing.
void writeOutput(const QString& path, const QByteArray& png) {
    const QByteArray native = QFile::encodeName(path);
    bool created = true;
    platform::FileDescriptor fd(
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(0666)));
    if (!fd && errno == EEXIST) {
        created = false;
        // Not blocking: a pipe without a reader would wait forever.
        fd.reset(::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    if (!fd)
        cannotSave(path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        cannotSave(path, errno);
    if (!S_ISREG(st.st_mode))
        throw ThumbnailError(QStringLiteral("The output is not a regular file."));
    const bool emptied = st.st_size == 0 || ::ftruncate(fd.get(), 0) == 0;
    int error = 0;
    if (!emptied || !platform::writeAll(fd.get(), png))
        error = errno;
    if (error != 0 && !created)
        static_cast<void>(::ftruncate(fd.get(), 0));
    if (const int closing = fd.close(); error == 0)
        error = closing;
    if (error == 0)
        return;
    if (created)
        ::unlink(native.constData());
    cannotSave(path, error);
}

} // namespace

void ThumbnailHost::setArguments(const QStringList& arguments) {
    std::optional<int> size;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-s")) {
            if (++i == arguments.size())
                throw ThumbnailError(QStringLiteral("-s needs a size."));
            bool ok = false;
            const int value = arguments[i].toInt(&ok);
            if (!ok || value < 1 || value > maximumSize)
                throw ThumbnailError(
                    QStringLiteral("The size “%1” is not a whole number from 1 to %2.")
                        .arg(oneLine(arguments[i]))
                        .arg(maximumSize));
            size = value;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            throw ThumbnailError(QStringLiteral("Unknown option “%1”.").arg(oneLine(argument)));
        } else {
            files.append(argument);
        }
    }
    if (!size)
        throw ThumbnailError(QStringLiteral("The size is missing (-s SIZE)."));
    if (files.size() != 2)
        throw ThumbnailError(QStringLiteral("An input and an output file are needed."));
    setSize(*size);
    setInput(files[0]);
    setOutput(files[1]);
}

ThumbnailHost::ExitCode ThumbnailHost::run(const QStringList& arguments) {
    try {
        setArguments(arguments);
    } catch (const ThumbnailError& e) {
        std::fprintf(stderr, "%s: %s\nusage: %s -s SIZE INPUT OUTPUT\n",
                     qUtf8Printable(programName_), qUtf8Printable(e.localizedDescription()),
                     qUtf8Printable(programName_));
        return usage;
    }
    return run();
}

ThumbnailHost::ExitCode ThumbnailHost::run() {
    QString file = input_;
    try {
        if (size_ < 1 || size_ > maximumSize)
            throw ThumbnailError(
                QStringLiteral("The size %1 is not from 1 to %2.").arg(size_).arg(maximumSize));
        const QUrl url = inputURL(input_);
        file = url.toLocalFile();
        checkFile(file);
        const QByteArray png = requestThumbnail(url);
        file = output_;
        writeOutput(output_, png);
    } catch (...) {
        printError(file, platform::ErrorTexts::of(std::current_exception()).summary());
        return failure;
    }
    return success;
}

QByteArray ThumbnailHost::requestThumbnail(const QUrl& url) const {
    auto outcome = std::make_shared<std::promise<QByteArray>>();
    std::future<QByteArray> done = outcome->get_future();
    provider_.providePreviewForFileRequest(
        QLFilePreviewRequest(url), [outcome, size = size_](std::optional<QLPreviewReply> reply,
                                                           const std::exception_ptr& error) {
            // Drawn and encoded on the request's task, a thread of Qt's pool: there Qt's raster
            // engine fills without starting threads of its own, which would cost more than the
            // whole picture, and no thread is started once a document is held in memory.
            try {
                if (error)
                    std::rethrow_exception(error);
                if (!reply)
                    throw ThumbnailError(QStringLiteral("The preview gave no reply."));
                const std::unique_ptr<CGContext> context = drawThumbnail(*reply, size);
                auto png = platform::encodePNG(*context->bitmap());
                if (!png)
                    throw ThumbnailError(
                        QStringLiteral("The thumbnail could not be encoded as PNG."));
                outcome->set_value(std::move(*png));
            } catch (...) {
                outcome->set_exception(std::current_exception());
            }
        });
    return done.get();
}

void ThumbnailHost::printError(const QString& file, const QString& reason) const {
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(programName_),
                 qUtf8Printable(oneLine(file)), qUtf8Printable(oneLine(reason)));
}

bool ThumbnailHost::limitProcessMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) != 0)
        return false;
    const auto wanted = rlim_t(processDataLimit);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= wanted)
        return true; // already as tight
    limit.rlim_cur = wanted;
    return ::setrlimit(RLIMIT_DATA, &limit) == 0;
#endif
}

QUrl ThumbnailHost::inputURL(const QString& input) {
    if (input.isEmpty())
        throw ThumbnailError(QStringLiteral("No input file was given."));
    if (input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(input, QUrl::StrictMode);
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            url.setHost({});
        if (!url.isValid() || !url.isLocalFile() || url.path().isEmpty())
            throw ThumbnailError(QStringLiteral("“%1” is not a valid file URI.").arg(input));
        if (!url.host().isEmpty())
            throw ThumbnailError(QStringLiteral("Only files on this computer can be previewed."));
        return QUrl::fromLocalFile(url.toLocalFile());
    }
    const qsizetype colon = input.indexOf(u':');
    const qsizetype slash = input.indexOf(u'/');
    if (colon > 0 && (slash < 0 || colon < slash) &&
        input.mid(colon).startsWith(QLatin1String("://")))
        throw ThumbnailError(QStringLiteral("Only files on this computer can be previewed."));
    return QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath());
}

QSize ThumbnailHost::fittedSize(CGSize contextSize, int size) {
    const double w = contextSize.width, h = contextSize.height;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        throw ThumbnailError(
            QStringLiteral("The overlay's size %1 × %2 cannot be drawn: its width and height "
                           "must be finite numbers above 0.")
                .arg(w)
                .arg(h));
    const double scale = std::min(size / w, size / h);
    const auto side = [&](double length) {
        const double pixels = std::round(length * scale);
        return pixels >= size ? size : std::max(1, static_cast<int>(pixels));
    };
    return {side(w), side(h)};
}

std::unique_ptr<CGContext> ThumbnailHost::drawThumbnail(QLPreviewReply& reply, int size) {
    const CGSize contextSize = reply.contextSize();
    const QSize pixels = fittedSize(contextSize, size);
    std::unique_ptr<CGContext> context = CGContext::makeBitmap(pixels.width(), pixels.height());
    if (!context)
        throw ThumbnailError(QStringLiteral("No bitmap of %1 × %2 pixels could be made.")
                                 .arg(pixels.width())
                                 .arg(pixels.height()));
    // y down from the top-left corner, as in exported pictures; then the reply's context size
    // scaled into the bitmap and centred.
    const double height = pixels.height();
    context->concatCTM({1, 0, 0, -1, 0, height});
    const double scale = std::min(pixels.width() / contextSize.width, height / contextSize.height);
    context->translateCTM((pixels.width() - contextSize.width * scale) / 2,
                          (height - contextSize.height * scale) / 2);
    context->scaleCTM(scale, scale);
    reply.draw(*context);
    return context;
}

} // namespace preview
