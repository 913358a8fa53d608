#include "SystemImage.h"

#include <platform/Foundation/Bundle.h>

#include <QApplication>
#include <QCache>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace platform {

namespace {

QIcon drawSymbol(const QString& name, const QColor& colour) {
    const std::optional<QString> path =
        Bundle::main().pathForResource(name, QStringLiteral("svg"), QStringLiteral("symbols"));
    if (!path)
        return {};
    QSvgRenderer renderer(*path);
    if (!renderer.isValid())
        return {};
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

// Symbols drawn so far, by name and colour. Pixmaps belong to the main thread, and so does this
// cache; it is emptied when the application ends.
QCache<QString, QIcon>& drawnSymbols() {
    static QCache<QString, QIcon> drawn(256);
    return drawn;
}

void forgetDrawnSymbols() {
    drawnSymbols().clear();
}

} // namespace

QIcon systemImage(const QString& name, const QColor& tint) {
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const QColor colour =
        tint.isValid() ? tint : QApplication::palette().color(QPalette::ButtonText);
    // Every row of a long list asks for the same few symbols: each is drawn once per colour.
    QCache<QString, QIcon>& drawn = drawnSymbols();
    const QString key = name + QLatin1Char('\n') + colour.name(QColor::HexArgb);
    if (const QIcon* icon = drawn.object(key))
        return *icon;
    QIcon icon = drawSymbol(name, colour);
    if (drawn.isEmpty())
        qAddPostRoutine(forgetDrawnSymbols);
    drawn.insert(key, new QIcon(icon));
    return icon;
}

} // namespace platform
