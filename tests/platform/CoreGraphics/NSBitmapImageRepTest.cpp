/*
 * Checks that representation encodes a QImage as PNG, JPEG, BMP and TIFF by having Pillow read
 * each result in a Python process through testsupport::runPython. It also checks that types
 * without a writer, and a null image, give no bytes.
 */
#include "Python.h"

#include <platform/CoreGraphics/NSBitmapImageRep.h>

#include <gtest/gtest.h>

using namespace platform;
using FileType = NSBitmapImageRep::FileType;

TEST(NSBitmapImageRep, WritesTheFormatsItHasAWriterFor) {
    QImage image(8, 4, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(0, 0, 255));
    struct Case {
        FileType type;
        const char* pillowFormat;
    };
    for (const Case c : {Case{FileType::png, "PNG"}, Case{FileType::jpeg, "JPEG"},
                         Case{FileType::bmp, "BMP"}, Case{FileType::tiff, "TIFF"}}) {
        const auto bytes = NSBitmapImageRep::representation(image, c.type);
        ASSERT_TRUE(bytes) << c.pillowFormat;
        // The script prints the format, the size, and whether pixel (3,2) is close to pure blue;
        // the loose bounds let JPEG's lossy output pass.
        const auto read = testsupport::runPython(
            "import sys, io\nfrom PIL import Image\n"
            "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\n"
            "r, g, b = im.convert('RGB').getpixel((3, 2))\n"
            "print(im.format, im.size[0], im.size[1], r < 30 and g < 30 and b > 220)\n",
            *bytes);
        EXPECT_EQ(read.out.trimmed(), QByteArray(c.pillowFormat) + " 8 4 True")
            << read.err.constData();
    }
}

TEST(NSBitmapImageRep, FormatsWithoutAWriterGiveNothing) {
    QImage image(2, 2, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::red);
    // A null image gives nothing even for a type that has a writer.
    EXPECT_FALSE(NSBitmapImageRep::representation(image, FileType::gif));
    EXPECT_FALSE(NSBitmapImageRep::representation(image, FileType::jpeg2000));
    EXPECT_FALSE(NSBitmapImageRep::representation(QImage(), FileType::bmp));
}
