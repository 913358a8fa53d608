// The least a Qt Gui program does: Qt Gui loaded, one picture made, nothing shown. The
// thumbnailer's start is measured against it.
#include <QImage>

int main() {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image.isNull() ? 1 : 0;
}
