#include "Python.h"

#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/CoreGraphics/PNGText.h>
#include <platform/Foundation/ExpansionBudget.h>

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>

using namespace platform;

namespace {

const QByteArray keyword = "vistrel.aspect-ratio";

QImage smallImage() {
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x80402010);
    return image;
}

QByteArray smallPNG() {
    return encodePNG(smallImage()).value();
}

// The small PNG with a text chunk of `text` under `keyword` before its image data, as the
// program writes it.
QByteArray smallPNGWithText(const QByteArray& keyword, const QByteArray& text) {
    QByteArray png;
    EXPECT_TRUE(encodePNG(
        smallImage(), [&](const QByteArray& piece) { png += piece; },
        pngTextChunk(keyword, text).value()));
    return png;
}

// A chunk with a correct CRC.
QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray typeAndData = type + data;
    out += typeAndData;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                        uInt(typeAndData.size()))),
                          crc.data());
    return out + crc;
}

// `png` with `inserted` placed just before its image data.
QByteArray withChunkBeforeData(QByteArray png, const QByteArray& inserted) {
    return png.insert(png.indexOf("IDAT") - 4, inserted);
}

QByteArray compressed(const QByteArray& text) {
    return qCompress(text).mid(4); // qCompress puts the length before the zlib stream
}

} // namespace

TEST(PNGText, PillowReadsTheTextAndThePicture) {
    const QByteArray text =
        "<?xml version=\"1.0\"?><plist><string>caf\xc3\xa9 \xe2\x88\xb6</string>"
        "</plist>";
    const QByteArray png = smallPNGWithText(keyword, text);
    EXPECT_EQ(pngText(png, keyword), text);
    const auto read = testsupport::runPython(
        "import sys, io\nfrom PIL import Image\n"
        "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\nim.load()\n"
        "sys.stdout.buffer.write(('%s %s %s\\n' % (im.size, im.getpixel((4, 2)), "
        "sorted(im.text))).encode() + im.text['vistrel.aspect-ratio'].encode())\n",
        png);
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    EXPECT_EQ(read.out, "(5, 3) (128, 64, 32, 128) ['vistrel.aspect-ratio']\n" + text);
}

TEST(PNGText, DamagedOrMissingTextReadsAsNone) {
    const QByteArray png = smallPNG();
    const QByteArray good = smallPNGWithText(keyword, "text");
    QByteArray badCRC = good;
    badCRC[badCRC.indexOf("iTXt") + 6] = 'X';
    const QByteArray head = keyword + QByteArray("\0\1\0\0\0", 5);
    const struct {
        const char* name;
        QByteArray png;
        std::optional<QByteArray> text;
    } cases[] = {
        {"no text", png, std::nullopt},
        {"another keyword", smallPNGWithText("Comment", "text"), std::nullopt},
        {"damaged CRC", badCRC, std::nullopt},
        {"cut short", good.left(good.indexOf("iTXt") + 10), std::nullopt},
        {"not a PNG", "GIF89a" + good.mid(6), std::nullopt},
        {"not zlib", withChunkBeforeData(png, chunk("iTXt", head + "text")), std::nullopt},
        {"stream cut short",
         withChunkBeforeData(png, chunk("iTXt", head + compressed("some text").chopped(3))),
         std::nullopt},
        {"at the limit",
         withChunkBeforeData(png, chunk("iTXt", head + compressed(QByteArray(1000, 'x')))),
         QByteArray(1000, 'x')},
        {"one over the limit",
         withChunkBeforeData(png, chunk("iTXt", head + compressed(QByteArray(1001, 'x')))),
         std::nullopt},
        {"uncompressed",
         withChunkBeforeData(png, chunk("iTXt", keyword + QByteArray("\0\0\0en\0\0", 7) + "plain")),
         "plain"},
        {"second of two, the first damaged",
         withChunkBeforeData(good, chunk("iTXt", head + "not zlib")), "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pngText(c.png, keyword, 1000), c.text) << c.name;
}

TEST(PNGText, RefusesKeywordsPNGDoesNotAllow) {
    for (const QByteArray& bad :
         {QByteArray(), QByteArray(80, 'k'), QByteArray(" lead"), QByteArray("trail "),
          QByteArray("two  spaces"), QByteArray("tab\there"), QByteArray("nul\0", 4)})
        EXPECT_FALSE(pngTextChunk(bad, "text")) << bad.toHex().constData();
    EXPECT_EQ(pngText(smallPNGWithText(QByteArray(79, 'k'), "text"), QByteArray(79, 'k')), "text");
}

namespace {

QByteArray pngWithStream(const QByteArray& stream) {
    return withChunkBeforeData(smallPNG(),
                               chunk("iTXt", keyword + QByteArray("\0\1\0\0\0", 5) + stream));
}

} // namespace

TEST(PNGText, CompressedTextIsReadAsFarAsItsSizeMayExpand) {
    // Runs of spaces whose length follows what their compressed length admits, L -> budget(c(L)),
    // until it settles within a compressed byte (64 bytes of text) of the limit: each length is
    // read exactly when it is within the budget of its stream's length.
    qsizetype length = 20 << 20;
    std::map<qsizetype, bool> within; // text length -> within the budget of its stream
    while (!within.contains(length)) {
        const auto c = std::uint64_t(compressed(QByteArray(length, ' ')).size());
        within[length] = std::uint64_t(length) <= expansionBudget(c);
        length = qsizetype(expansionBudget(c));
    }
    ASSERT_GE(within.size(), 2u);
    EXPECT_TRUE(std::any_of(within.begin(), within.end(), [](auto w) { return w.second; }));
    for (const auto& [spaces, admitted] : within) {
        SCOPED_TRACE(spaces);
        const std::optional<QByteArray> text =
            pngText(pngWithStream(compressed(QByteArray(spaces, ' '))), keyword);
        EXPECT_EQ(text.has_value(), admitted);
        EXPECT_EQ(text.value_or(QByteArray(spaces, ' ')), QByteArray(spaces, ' '));
    }

    // 50 KB that would inflate to 50 MB: refused once it passes the 20 MB its size admits.
    EXPECT_EQ(pngText(pngWithStream(compressed(QByteArray(50 << 20, ' '))), keyword), std::nullopt);
}

TEST(PNGText, TextThatCompressesBeyondWhatAReaderTakesIsStored) {
    // 20 MB of spaces would compress to 20 KB, which may expand to no more than 18 MB: the chunk
    // holds the text uncompressed in its zlib stream and reads back. Ordinary text is compressed.
    for (const QByteArray& text : {QByteArray(20 << 20, ' '), QByteArray(1 << 20, 'x')}) {
        const QByteArray png = smallPNGWithText(keyword, text);
        const bool stored = png.size() > text.size();
        EXPECT_EQ(stored, text.size() > (16 << 20));
        EXPECT_EQ(pngText(png, keyword), text);
    }
}
