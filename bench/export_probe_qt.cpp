// A Qt program that makes the picture of a new document (3000 × 2000, transparent, one 1 × 1
// frame line 10 pixels wide) the way a Qt program would: QPainter on a QImage, saved with
// QImage's PNG writer at its default level. Linked with Qt Gui only.
//   export_probe_qt OUTPUT            the whole picture, saved through QSaveFile and flushed to
//                                     the disk with its folder, as an export is
//   export_probe_qt --size N OUTPUT   fitted into N × N, written without waiting for the disk,
//                                     as a thumbnail is
#include "ExportSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The new document's picture, scaled by `scale`.
QImage picture(double scale) {
    QImage image(int(3000 * scale + 0.5), int(2000 * scale + 0.5),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(QPen(QColor(255, 0, 0), 10, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawRect(QRectF(505, 5, 1990, 1990));
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    int size = 0;
    if (argc == 4 && std::strcmp(argv[1], "--size") == 0)
        size = std::atoi(argv[2]);
    else if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--size N] OUTPUT\n", argv[0]);
        return 2;
    }
    const QString output = QFile::decodeName(argv[argc - 1]);
    if (size > 0) // thumbnailers need no display and no application object
        return picture(std::min(size / 3000.0, size / 2000.0)).save(output, "PNG") ? 0 : 1;
    QGuiApplication application(argc, argv);
    return bench::saveWithQt(picture(1), output) ? 0 : 1;
}
