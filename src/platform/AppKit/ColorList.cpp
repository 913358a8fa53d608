/*
 * Reads GIMP palette files into colour entries and keeps the lists attached to the shared colour
 * panel, copying their colours into the custom colour slots of Qt's colour dialog.
 */
#include "ColorList.h"

#include <QColorDialog>
#include <QFile>
#include <QRegularExpression>

namespace platform {

std::optional<std::vector<ColorList::Entry>> ColorList::readGimpPalette(const QString& path) {
    QFile file(path);
    // A palette is a small text file; anything far larger is not one.
    constexpr qint64 limit = 1 << 20;
    // Files over 1 MiB (1 << 20 bytes) are refused before anything is read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > limit)
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(limit));
    QStringList lines = text.split(u'\n');
    if (lines.isEmpty() || lines.takeFirst().trimmed() != QStringLiteral("GIMP Palette"))
        return std::nullopt;

    static const QRegularExpression colorLine(
        QStringLiteral(R"(^\s*(\d{1,3})\s+(\d{1,3})\s+(\d{1,3})(?:\s+(.*?))?\s*$)"));
    std::vector<Entry> colors;
    for (const QString& line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') ||
            trimmed.startsWith(QStringLiteral("Name:")) ||
            trimmed.startsWith(QStringLiteral("Columns:")))
            continue;
        // Any line that is neither skipped nor a colour line rejects the whole file. The pattern
        // allows up to 999 per value, so the range is checked below. "255 128 0 Orange" gives
        // ("Orange", QColor(255, 128, 0)), and a line without a name gives an empty name.
        const QRegularExpressionMatch match = colorLine.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        const int r = match.captured(1).toInt();
        const int g = match.captured(2).toInt();
        const int b = match.captured(3).toInt();
        if (r > 255 || g > 255 || b > 255)
            return std::nullopt;
        colors.emplace_back(match.captured(4), QColor(r, g, b));
    }
    return colors;
}

ColorPanel& ColorPanel::shared() {
    static ColorPanel panel;
    return panel;
}

void ColorPanel::attachColorList(const ColorList& list) {
    lists_.push_back(list);
    // Every attach rewrites the slots from 0 over all lists in attach order, so earlier lists keep
    // their places and colours past the last slot are dropped.
    int slot = 0;
    for (const ColorList& attached : lists_)
        for (const auto& entry : attached.colors())
            if (slot < QColorDialog::customCount())
                QColorDialog::setCustomColor(slot++, entry.second);
}

} // namespace platform
