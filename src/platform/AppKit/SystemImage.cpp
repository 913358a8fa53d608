#include "SystemImage.h"

#include <platform/Foundation/Bundle.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace platform {

QIcon systemImage(const QString& name, const QColor& tint) {
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const std::optional<QString> path =
        Bundle::main().pathForResource(name, QStringLiteral("svg"), QStringLiteral("symbols"));
    if (!path)
        return {};
    QSvgRenderer renderer(*path);
    if (!renderer.isValid())
        return {};
    const QColor colour =
        tint.isValid() ? tint : QApplication::palette().color(QPalette::ButtonText);
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QSize size = renderer.defaultSize();
        size.scale(side, side, Qt::KeepAspectRatio);
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace platform
