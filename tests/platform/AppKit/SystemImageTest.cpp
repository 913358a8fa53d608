#include <platform/AppKit/SystemImage.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using platform::systemImage;

namespace {

// The colour of the most opaque pixel of the icon drawn 32 pixels wide.
QColor strongest(const QIcon& icon) {
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha())
                best = image.pixelColor(x, y);
    return best;
}

} // namespace

TEST(SystemImage, EachSymbolIsDrawnOncePerColour) {
    const QIcon red = systemImage(QStringLiteral("plus"), Qt::red);
    const QIcon blue = systemImage(QStringLiteral("plus"), Qt::blue);
    ASSERT_FALSE(red.isNull());
    // Asked again, the same drawing comes back; another colour is another drawing.
    EXPECT_EQ(systemImage(QStringLiteral("plus"), Qt::red).cacheKey(), red.cacheKey());
    EXPECT_NE(blue.cacheKey(), red.cacheKey());
    EXPECT_EQ(strongest(red).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(strongest(blue).rgb(), QColor(Qt::blue).rgb());
    // Names that are no symbol give nothing, also when asked again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(systemImage(QStringLiteral("no.such.symbol"), Qt::red).isNull());
        EXPECT_TRUE(systemImage(QStringLiteral("../plus"), Qt::red).isNull());
    }
}
