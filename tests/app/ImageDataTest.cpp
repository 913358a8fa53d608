/*
 * Checks ImageData, a clipboard and item-provider payload built from one PNG byte array. It offers
 * only image/png, or public.png to item providers, but answers every type asked with those same
 * bytes. This holds through QMimeData, the pasteboard accessor and loadData alike.
 */
#include <app/ImageData.h>
#include <platform/Foundation/Error.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>

#include <gtest/gtest.h>

namespace vistrels {
namespace {

// A 4 × 3 all-red PNG, small enough to compare byte for byte.
QByteArray somePng() {
    QImage image(4, 3, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ImageDataTest, OffersPngAndAnswersEveryTypeWithThePngBytes) {
    const QByteArray png = somePng();
    ImageData item(png);

    EXPECT_EQ(item.formats(), QStringList{"image/png"});
    EXPECT_EQ(item.writableTypes(QClipboard::Selection), QStringList{"image/png"});
    // TIFF and plain text are not offered, yet asking for them still returns the PNG bytes rather
    // than nothing.
    for (const QString type : {"image/png", "image/tiff", "text/plain"}) {
        EXPECT_EQ(item.pasteboardPropertyList(type), png) << type.toStdString();
        EXPECT_EQ(item.data(type), png) << type.toStdString();
    }
}

TEST(ImageDataTest, ClipboardReadersGetTheImage) {
    const QByteArray png = somePng();
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard takes ownership of the object made with new.
    clipboard->setMimeData(new ImageData(png));

    const QMimeData* read = clipboard->mimeData();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->hasFormat("image/png"));
    const QImage image = QImage::fromData(read->data("image/png"), "PNG");
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // Clearing leaves the shared clipboard empty for the tests that follow.
    clipboard->clear();
}

TEST(ImageDataTest, ItemProviderIdentifiersAndLoading) {
    const QByteArray png = somePng();
    ImageData item(png);
    EXPECT_EQ(ImageData::classWritableTypeIdentifiersForItemProvider(), QStringList{"public.png"});
    EXPECT_EQ(item.writableTypeIdentifiersForItemProvider(), QStringList{"public.png"});
    item.setWritableTypeIdentifiersForItemProvider({"public.tiff", "public.png"});
    // The identifiers that were set come back in the order given.
    EXPECT_EQ(item.writableTypeIdentifiersForItemProvider(),
              (QStringList{"public.tiff", "public.png"}));

    // The completion runs before loadData returns, with the bytes and no error, whatever is asked.
    int calls = 0;
    // Asking for public.tiff converts nothing: the completion gets the PNG bytes unchanged.
    item.loadData("public.tiff", [&](const QByteArray& data, const platform::Error* error) {
        ++calls;
        EXPECT_EQ(data, png);
        EXPECT_EQ(error, nullptr);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace vistrels
