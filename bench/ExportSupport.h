#pragma once

// What the export benchmarks share: Qt's own way to save a PNG as durably as our export does,
// and what a PNG written says of its size and of the compression it was made with.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace bench {

// The QImageWriter quality at which Qt's PNG writer compresses at zlib level 1, our encoder's
// level (Qt maps quality 0 … 100 to levels 9 … 0); -1 leaves libpng's default, level 6.
constexpr int qtLevel1Quality = 89;

// Makes the renaming of a file in the folder of `path` durable, as our atomic writer does.
inline void syncFolder(const QString& path) {
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// What an export carries besides its pixels: a text of the PNG, and the extended attribute
// (named with its namespace).
struct Description {
    QString textKey, text;
    QByteArray attributeName, attribute;
};

// Saves `image` with Qt's PNG writer (libpng's default level unless `quality` says otherwise)
// through QSaveFile, which flushes the file to the disk before it renames it into place; then
// flushes the folder. A description's text goes into the PNG, its attribute onto the file
// before it is renamed.
inline bool saveWithQt(const QImage& image, const QString& path, int quality = -1,
                       const Description& description = {}) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    writer.setQuality(quality);
    if (!description.textKey.isEmpty())
        writer.setText(description.textKey, description.text);
    if (!writer.write(image) || !file.flush())
        return false;
    const QByteArray& name = description.attributeName;
    if (!name.isEmpty() &&
        ::fsetxattr(file.handle(), name.constData(), description.attribute.constData(),
                    std::size_t(description.attribute.size()), 0) != 0)
        return false;
    if (!file.commit())
        return false;
    syncFolder(path);
    return true;
}

// The compression level that the zlib stream of the PNG at `path` declares (the level field of
// its header): "1" (fastest), "2-5", "6" (default) or "7-9"; "?" when it holds no image data.
// Reads only the chunk headers up to the first image data chunk, not the whole export.
inline const char* zlibLevelOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(8)) // past the signature
        return "?";
    for (;;) {
        const QByteArray lengthAndType = file.read(8);
        if (lengthAndType.size() != 8)
            return "?";
        if (lengthAndType.endsWith("IDAT")) {
            const QByteArray header = file.read(2);
            if (header.size() != 2)
                return "?";
            static const char* const levels[] = {"1", "2-5", "6", "7-9"};
            return levels[(static_cast<unsigned char>(header.at(1)) >> 6) & 3];
        }
        const qint64 dataAndCRC = qint64(qFromBigEndian<quint32>(lengthAndType.constData())) + 4;
        if (!file.seek(file.pos() + dataAndCRC))
            return "?";
    }
}

// What the export benchmarks report of a PNG they wrote.
struct WrittenPNG {
    qint64 bytes = 0;
    const char* zlibLevel = "?";
};

inline WrittenPNG writtenPNG(const QString& path) {
    return {QFileInfo(path).size(), zlibLevelOf(path)};
}

} // namespace bench
