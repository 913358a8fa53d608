#pragma once

#include <platform/CoreGraphics/CGGeometry.h>
#include <platform/Foundation/Error.h>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>

namespace platform {
class CGContext;
class QLPreviewProvider;
class QLPreviewReply;
} // namespace preview

namespace preview {

// Why a thumbnail could not be made: a text for the file's line on standard error.
class ThumbnailError : public platform::Error {
public:
    explicit ThumbnailError(QString reason) : reason_(std::move(reason)) {}
    std::optional<QString> errorDescription() const override { return reason_; }

private:
    QString reason_;
};

// A freedesktop thumbnailer around a preview provider: "-s SIZE INPUT OUTPUT", where INPUT is a
// path or a file URI. It asks the provider for the input's reply, draws the reply fitted into
// SIZE × SIZE with its proportions kept and y pointing down (as exported pictures are), and
// writes the PNG into OUTPUT in place: the caller owns that file and may hold it open. A failure
// prints one line naming the file and the reason, and leaves no output file that this program
// made (a caller's file is left empty).
class ThumbnailHost {
public:
    // Thumbnails are small pictures; freedesktop sizes go up to 1024.
    static constexpr int maximumSize = 4096;
    // Documents are small (a few hundred bytes a frame line); a larger file is refused before it
    // is read.
    static constexpr std::int64_t maximumFileSize = std::int64_t(1) << 20;
    // The memory a thumbnailer process may take for its data (heap and thread stacks).
    static constexpr std::int64_t processDataLimit = std::int64_t(96) << 20;

    enum ExitCode { success = 0, failure = 1, usage = 2 };

    explicit ThumbnailHost(platform::QLPreviewProvider& provider) : provider_(provider) {}

    void setProgramName(const QString& name) { programName_ = name; }
    void setSize(int size) { size_ = size; }
    void setInput(const QString& input) { input_ = input; }
    void setOutput(const QString& output) { output_ = output; }
    int size() const { return size_; }
    const QString& input() const { return input_; }
    const QString& output() const { return output_; }
    // Reads "-s SIZE INPUT OUTPUT" (arguments after the program name). Throws ThumbnailError.
    void setArguments(const QStringList& arguments);

    // Makes the thumbnail; on failure prints "<program>: <file>: <reason>" to standard error.
    ExitCode run();
    // setArguments, then run; a usage error prints the usage line as well.
    ExitCode run(const QStringList& arguments);

    // The input as a file URL: a file URI as given, a path made absolute. Throws ThumbnailError
    // for any other URI.
    static QUrl inputURL(const QString& input);
    // The picture size of a reply of `contextSize` fitted into size × size, each side at least
    // one pixel. Throws ThumbnailError when a side is not a positive finite number.
    static QSize fittedSize(platform::CGSize contextSize, int size);
    // Bounds the data memory of this process to processDataLimit, so that a hostile document
    // (property lists can share one object many times over) ends in a clean error when an
    // allocation fails, instead of taking the machine's memory. Not in sanitizer builds, whose
    // shadow memory needs more. False when the limit could not be set.
    static bool limitProcessMemory();
    // A new bitmap context of fittedSize with the reply drawn in, scaled and centred, y down.
    // Throws ThumbnailError or what the reply's drawing throws.
    static std::unique_ptr<platform::CGContext> drawThumbnail(platform::QLPreviewReply& reply,
                                                              int size);

private:
    // The provider's reply for the file, drawn and encoded as PNG.
    QByteArray requestThumbnail(const QUrl& url) const;
    void printError(const QString& file, const QString& reason) const;

    platform::QLPreviewProvider& provider_;
    QString programName_ = QStringLiteral("thumbnailer");
    int size_ = 0;
    QString input_;
    QString output_;
};

} // namespace preview
