// A file handed to the thumbnailer, as a file manager hands it whatever lands in Downloads: read,
// decoded, drawn into a small thumbnail and written.

#include <preview/PreviewProvider.h>
#include <preview/ThumbnailHost.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QTemporaryDir& folder() {
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = folder().filePath(QStringLiteral("input.vistrel"));
    const QString output = folder().filePath(QStringLiteral("thumbnail.png"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    preview::PreviewProvider provider;
    preview::ThumbnailHost host(provider);
    host.setProgramName(QStringLiteral("fuzz"));
    host.setSize(64);
    host.setInput(input);
    host.setOutput(output);
    // A failure prints one line and leaves no output; either way the run must end.
    if (host.run() != preview::ThumbnailHost::success && QFile::exists(output))
        std::abort();
    QFile::remove(output);
    return 0;
}
