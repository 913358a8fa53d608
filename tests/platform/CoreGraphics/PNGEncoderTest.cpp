#include "Python.h"

#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/CoreGraphics/PNGText.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

QByteArray decodeWithQt(const QByteArray& png) {
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

// Straight RGBA bytes of a picture, read by an independent decoder.
QByteArray decodeWithPillow(const QByteArray& png, QString* mode, QString* srgb) {
    const auto result = testsupport::runPython(
        "import sys, io\n"
        "from PIL import Image\n"
        "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\n"
        "im.load()\n"
        "sys.stderr.write('%s %dx%d %s' % (im.mode, im.size[0], im.size[1], im.info.get('srgb')))\n"
        "sys.stdout.buffer.write(im.tobytes())\n",
        png);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    const QStringList info = QString::fromUtf8(result.err).split(' ');
    if (info.size() == 3) {
        *mode = info[0] + " " + info[1];
        *srgb = info[2];
    }
    return result.out;
}

// Straight RGBA bytes: premultiplied components divided by alpha, rounded to nearest.
QByteArray straightBytes(const QImage& source) {
    // Premultiplied ARGB32 holds the same values as premultiplied RGBA, in another order.
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                             : source;
    if (image.format() != QImage::Format_RGBA8888_Premultiplied) {
        const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
        return QByteArray(reinterpret_cast<const char*>(straight.constBits()),
                          straight.sizeInBytes());
    }
    QByteArray out;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < image.width() * 4; x += 4) {
            const unsigned a = p[x + 3];
            for (int c = 0; c < 3; ++c)
                out.append(char(a == 0 ? 0 : std::min(255u, (p[x + c] * 255 + a / 2) / a)));
            out.append(char(a));
        }
    }
    return out;
}

} // namespace

TEST(PNGEncoder, PillowReadsStraightAlphaRGBAMarkedSRGB) {
    QImage image(3, 2, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128)); // stored premultiplied as (0, 128, 0, 128)
    image.setPixelColor(2, 1, QColor(10, 20, 30, 255));
    const auto png = encodePNG(image);
    ASSERT_TRUE(png);
    QString mode, srgb;
    const QByteArray pixels = decodeWithPillow(*png, &mode, &srgb);
    EXPECT_EQ(mode, "RGBA 3x2");
    EXPECT_EQ(srgb, "0"); // perceptual intent
    const QByteArray expected("\xff\x00\x00\xff"
                              "\x00\xff\x00\x80"
                              "\x00\x00\x00\x00"
                              "\x00\x00\x00\x00"
                              "\x00\x00\x00\x00"
                              "\x0a\x14\x1e\xff",
                              24);
    EXPECT_EQ(pixels.toHex(' '), expected.toHex(' '));
}

// Pictures that exercise every row path: runs of unchanged rows of many lengths, shorter and
// longer than the encoder's largest repeat block, changed rows of every kind, premultiplied
// (RGBA and the bitmap contexts' ARGB32) and straight input.
TEST(PNGEncoder, EveryRowPathDecodesToTheSamePixels) {
    QRandomGenerator random(7);
    struct Case {
        const char* name;
        int width, height;
        QImage::Format format;
        std::function<void(QImage&)> paint;
    };
    const Case cases[] = {
        {"long transparent run", 1000, 1300, QImage::Format_RGBA8888_Premultiplied,
         [](QImage& im) { im.setPixelColor(999, 1299, QColor(1, 2, 3, 4)); }},
        {"vertical lines", 1000, 700, QImage::Format_RGBA8888_Premultiplied,
         [](QImage& im) {
             for (int y = 3; y < 690; ++y)
                 for (int x : {10, 11, 500, 998})
                     im.setPixelColor(x, y, QColor(200, 100, 50, 180));
         }},
        {"noise", 64, 64, QImage::Format_RGBA8888_Premultiplied,
         [&random](QImage& im) {
             for (int y = 0; y < im.height(); ++y)
                 for (int x = 0; x < im.width(); ++x)
                     im.setPixel(x, y, random.generate());
             // make it valid premultiplied data
             im = im.convertToFormat(QImage::Format_RGBA8888)
                      .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
         }},
        {"straight noise", 33, 17, QImage::Format_RGBA8888,
         [&random](QImage& im) {
             for (int y = 0; y < im.height(); ++y)
                 for (int x = 0; x < im.width(); ++x)
                     im.setPixel(x, y, random.generate());
         }},
        {"runs of every length", 1000, 1500, QImage::Format_ARGB32_Premultiplied,
         [](QImage& im) {
             // A mark row, then an unchanged run of 1, 2, 3, … rows below it, to one of 600.
             int y = 0;
             for (int run = 1; y < 900; run += 1 + run / 8, y += run + 1)
                 for (int x = 0; x < im.width(); x += 7)
                     im.setPixelColor(x, y, QColor(20, 200, 90, (y * 3) % 256));
             y = 899;
             for (int x = 100; x < 104; ++x)
                 for (int row = y; row < im.height(); ++row)
                     im.setPixelColor(x, row, QColor(255, 128, 0, 128));
         }},
        {"premultiplied ARGB32 noise", 40, 30, QImage::Format_ARGB32_Premultiplied,
         [&random](QImage& im) {
             for (int y = 0; y < im.height(); ++y)
                 for (int x = 0; x < im.width(); ++x)
                     im.setPixel(x, y, random.generate());
             im = im.convertToFormat(QImage::Format_ARGB32)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
         }},
        {"ARGB32 single pixel", 1, 1, QImage::Format_ARGB32,
         [](QImage& im) { im.setPixel(0, 0, 0x80ff8000); }},
    };
    for (const Case& c : cases) {
        QImage image(c.width, c.height, c.format);
        image.fill(Qt::transparent);
        c.paint(image);
        const auto png = encodePNG(image);
        ASSERT_TRUE(png) << c.name;
        const QByteArray expected = straightBytes(image);
        EXPECT_TRUE(decodeWithQt(*png) == expected) << c.name;
        QString mode, srgb;
        EXPECT_TRUE(decodeWithPillow(*png, &mode, &srgb) == expected) << c.name;
    }
}

TEST(PNGEncoder, RefusesANullImage) {
    EXPECT_FALSE(encodePNG(QImage()));
}

// The encoder's output depends on the pixels only: rows handed in pieces of any size, cutting
// runs of unchanged rows and image data chunks anywhere, give the bytes of the whole image.
TEST(PNGWriter, RowsInAnyPiecesGiveTheBytesOfTheWholeImage) {
    QRandomGenerator random(11);
    QImage runs(700, 900, QImage::Format_ARGB32_Premultiplied);
    runs.fill(Qt::transparent);
    for (int y = 0, run = 1; y < 800; y += run + 1, run += 1 + run / 4)
        for (int x = 0; x < runs.width(); x += 5)
            runs.setPixelColor(x, y, QColor(20, 200, 90, (y * 7) % 256));
    // Noise compresses to more than one image data chunk.
    QImage noise(600, 600, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000);
    for (const QImage& image : {runs, noise}) {
        const auto whole = encodePNG(image);
        ASSERT_TRUE(whole);
        for (int piece : {1, 3, 64, 0}) {
            PNGWriter writer(image.width(), image.height(), PNGWriter::Layout::argbPremultiplied);
            for (int y = 0; y < image.height();) {
                const int n = std::min(piece ? piece : random.bounded(1, 97), image.height() - y);
                ASSERT_TRUE(writer.addRows(image.constScanLine(y), image.bytesPerLine(), n));
                y += n;
            }
            EXPECT_TRUE(writer.finish() == whole) << image.width() << " wide, pieces of " << piece;
        }
    }
    EXPECT_GT(encodePNG(noise)->count("IDAT"), 1);
}

// Bytes taken as they are made, with a chunk placed before the image data, make the PNG that
// the whole encoding with that chunk inserted is; the first piece ends before the image data.
TEST(PNGWriter, BytesTakenInPiecesWithAChunkBeforeTheImageDataMakeTheWholePNG) {
    QRandomGenerator random(5);
    // Noise between transparent rows: some megabytes, several image data chunks.
    QImage image(800, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 200; y < 1000; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000);
    const QByteArray text = pngTextChunk("vistrel.aspect-ratio", "<plist/>").value();
    QByteArray expected = encodePNG(image).value();
    expected.insert(expected.indexOf("IDAT") - 4, text);
    PNGWriter writer(image.width(), image.height(), PNGWriter::Layout::argbPremultiplied, text);
    QList<QByteArray> pieces{writer.takeBytes()};
    EXPECT_TRUE(pieces[0].endsWith(text));
    EXPECT_FALSE(pieces[0].contains("IDAT"));
    for (int y = 0; y < image.height(); y += 100) {
        ASSERT_TRUE(writer.addRows(image.constScanLine(y), image.bytesPerLine(), 100));
        pieces.append(writer.takeBytes());
    }
    pieces.append(writer.finish().value());
    EXPECT_TRUE(pieces.join() == expected);
    EXPECT_GT(std::count_if(pieces.begin(), pieces.end(),
                            [](const QByteArray& piece) { return !piece.isEmpty(); }),
              3);
    // The same through the encoder of whole images.
    QByteArray streamed;
    ASSERT_TRUE(encodePNG(
        image, [&](const QByteArray& piece) { streamed += piece; }, text));
    EXPECT_TRUE(streamed == expected);
}

// Ten million equal rows: their image data comes out in chunks as the rows come in, not all
// at the end of the run, and inflates to every row.
TEST(PNGWriter, ALongRunOfEqualRowsComesOutAsItIsEncoded) {
    constexpr std::int64_t height = 10000000;
    const QByteArray band(64 * 16, '\0'); // 64 transparent rows, 4 pixels wide
    PNGWriter writer(4, height, PNGWriter::Layout::argbPremultiplied);
    QByteArray png = writer.takeBytes();
    qsizetype largest = 0;
    for (std::int64_t y = 0; y < height; y += 64) {
        ASSERT_TRUE(writer.addRows(reinterpret_cast<const uchar*>(band.constData()), 16,
                                   std::min<std::int64_t>(64, height - y)));
        const QByteArray bytes = writer.takeBytes();
        largest = std::max(largest, bytes.size());
        png += bytes;
    }
    const QByteArray rest = writer.finish().value();
    largest = std::max(largest, rest.size());
    png += rest;
    EXPECT_GT(png.size(), 8 << 20);
    EXPECT_LT(largest, 3 << 20);

    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    std::vector<Bytef> out(1 << 20);
    std::uint64_t inflated = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        inflated += out.size() - z.avail_out;
    }
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END); // the adler-32 of every row checks out
    EXPECT_EQ(inflated, std::uint64_t(height) * 17);
}

TEST(PNGWriter, FailsForSizesAndRowsThatDoNotFitThePicture) {
    const QImage row(4, 1, QImage::Format_ARGB32_Premultiplied);
    const auto layout = PNGWriter::Layout::argbPremultiplied;
    PNGWriter missing(4, 2, layout);
    EXPECT_TRUE(missing.addRows(row.constBits(), row.bytesPerLine(), 1));
    EXPECT_FALSE(missing.finish());
    PNGWriter extra(4, 2, layout);
    EXPECT_FALSE(extra.addRows(row.constBits(), 0, 3));
    EXPECT_FALSE(extra.finish());
    for (const auto& [w, h] :
         {std::pair<std::int64_t, std::int64_t>{0, 1}, {1, -5}, {PNGWriter::maximumSide + 1, 1}}) {
        PNGWriter writer(w, h, layout);
        EXPECT_FALSE(writer.addRows(row.constBits(), 0, 1)) << w << " x " << h;
        EXPECT_FALSE(writer.finish());
    }
}
