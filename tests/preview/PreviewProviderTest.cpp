/*
 * Tests preview::PreviewProvider on overlay documents written to a temporary folder. The reply
 * takes the overlay's size, not its margin, and is a vector drawing. Drawn into a y-down bitmap of
 * that size, it matches the overlay's own rendered PNG pixel for pixel. A missing background
 * colour draws clear. Read and decode failures reach the caller as the very errors the file system
 * and the property list decoder raise. The helpers build the sample overlay, request a preview
 * from a fresh provider and rasterize a reply.
 */
#include "TestFiles.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <KXExtensions/FileError.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>
#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>
#include <preview/PreviewProvider.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <Python.h>
#include <cerrno>

using namespace overlay;
using pictor::Color;
using platform::CGSize;
using platform::QLFilePreviewRequest;
using platform::QLPreviewReply;
using testsupport::writeFile;

namespace {

// A blue 3:2 frame with a grid every 35 pixels holds a red 1:1 frame with a grid in thirds, so a
// flipped or shifted drawing differs from the export.
std::unique_ptr<OverlayGen> sampleOverlay(std::int64_t width, std::int64_t height,
                                          std::int64_t margin, Color background) {
    AspectRatio outer(3, 2, Color(0, 0, 1, 1), Color::clear(), 6, GridType::pixels(35),
                      GridType::none(), std::vector<AspectRatio>{});
    outer.children->push_back(AspectRatio(1, 1, Color(1, 0, 0, 1), Color(0, 1, 0, 0.25), 4,
                                          GridType::none(), GridType::divisor(3), std::nullopt));
    return std::make_unique<OverlayGen>(width, height, margin, background,
                                        std::vector<AspectRatio>{outer});
}

// A generic value tree of the overlay, so tests can delete keys before serializing it.
platform::Value encoded(const OverlayGen& overlay) {
    return platform::Encoder::encodeValue(overlay);
}

// Each call uses a new provider; any exception it throws passes straight to the caller, which the
// error test relies on.
QLPreviewReply requestPreview(const QString& path) {
    preview::PreviewProvider provider;
    return provider.providePreview(QLFilePreviewRequest(QUrl::fromLocalFile(path)));
}

// The reply drawn into a bitmap of its own context size with y pointing down, as pixels.
QImage drawn(QLPreviewReply& reply) {
    const CGSize size = reply.contextSize();
    auto context =
        platform::CGContext::makeBitmap(std::int64_t(size.width), std::int64_t(size.height));
    // Maps y to height − y, so on a 200-high bitmap y = 0 lands at 200 and y = 200 at 0, giving
    // the y-down space described above.
    context->concatCTM({1, 0, 0, -1, 0, size.height});
    reply.draw(*context);
    // The exported PNG is converted to the same format below, so the comparison turns on pixels
    // alone.
    return context->bitmap()->convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

TEST(PreviewProvider, RepliesWithAVectorDrawingOfTheOverlaysSize) {
    const QString dir = testsupport::temporaryDirectory();
    const auto overlay = sampleOverlay(3000, 2000, 120, Color::clear());
    const QString path =
        writeFile(dir + "/a.vistrel", platform::PropertyListEncoder().encode(*overlay));
    const QLPreviewReply reply = requestPreview(path);
    EXPECT_EQ(reply.contextSize(), (CGSize{3000, 2000})); // the margin is not added
    EXPECT_FALSE(reply.isBitmap());
}

TEST(PreviewProvider, DrawsTheOverlayAsTheContextComes) {
    // Drawn into a context of its size with y down, the reply paints what the exported PNG
    // shows, pixel for pixel: no transform, flip or scale of its own. The rows grid is not
    // symmetric, so a flip would show.
    const QString dir = testsupport::temporaryDirectory();
    // A half-opaque background puts partial alpha into every compared pixel.
    const auto overlay = sampleOverlay(300, 200, 10, Color(1, 1, 0, 0.5));
    platform::PropertyListEncoder xml;
    xml.outputFormat = platform::PropertyListEncoder::OutputFormat::xml;
    // The same overlay is written with the encoder's default format and then as XML, to the same
    // path; both replies must draw alike.
    for (const auto& encoder : {platform::PropertyListEncoder(), xml}) {
        QLPreviewReply reply =
            requestPreview(writeFile(dir + "/b.vistrel", encoder.encode(*overlay)));
        const QImage exported =
            QImage::fromData(overlay->render(), "PNG").convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(drawn(reply), exported);
    }
}

TEST(PreviewProvider, AMissingBackgroundColourPreviewsClear) {
    const QString dir = testsupport::temporaryDirectory();
    // The frame lines stay in the middle third; the corner shows the background.
    platform::Value value = encoded(*sampleOverlay(90, 20, 0, Color(1, 0, 0, 1)));
    // Serializes `value` as it stands at the call, so the second call sees the key removed in
    // between.
    const auto cornerOf = [&](const QString& name) {
        QLPreviewReply reply = requestPreview(writeFile(
            dir + name, platform::plist::serialize(value, platform::plist::Format::binary)));
        return drawn(reply).pixelColor(0, 0);
    };
    EXPECT_EQ(cornerOf("/red.vistrel"), QColor(255, 0, 0, 255));
    // remove reports whether the key was present; if it was not, the second check would only
    // repeat the first.
    ASSERT_TRUE(value.toDictionary().remove("backgroundColor"));
    EXPECT_EQ(cornerOf("/clear.vistrel"), QColor(0, 0, 0, 0));
}

// The expected errors are not spelled out; each is whatever the decoder or the file system raises.
// The test checks only that the provider passes them on unchanged.
TEST(PreviewProvider, HandsBackTheReadingOrDecodingErrorUnchanged) {
    const QString dir = testsupport::temporaryDirectory();
    const auto overlay = sampleOverlay(300, 200, 0, Color::clear());
    const QByteArray document = platform::PropertyListEncoder().encode(*overlay);
    // Starts from a fresh value each time, so each document lacks exactly one key.
    const auto without = [&](const QString& key) {
        platform::Value value = encoded(*overlay);
        value.toDictionary().remove(key);
        return platform::plist::serialize(value, platform::plist::Format::binary);
    };
    // An exported PNG carries the document in its extended attribute, but is not a document.
    const QString png = dir + "/overlay_3x2.png";
    // (On a file system without extended attributes the PNG alone.)
    platform::writeAtomically(png, overlay->render(),
                              {{utTypeAspectRatio().identifier(), document, true}});
    const QString plainPng = writeFile(dir + "/plain.png", overlay->render());

    struct Case {
        const char* name;
        QString path;
    };
    const Case decodingCases[] = {
        {"not a property list", writeFile(dir + "/junk.vistrel", "this is no overlay\n")},
        {"empty", writeFile(dir + "/empty.vistrel", {})},
        {"truncated", writeFile(dir + "/cut.vistrel", document.left(document.size() / 2))},
        {"no size", writeFile(dir + "/nosize.vistrel", without("size"))},
        {"no ratios", writeFile(dir + "/noratios.vistrel", without("ratios"))},
        {"exported PNG", png},
        {"PNG without attribute", plainPng},
    };
    // Each path's bytes are decoded directly first, and that outcome is the reference for the
    // provider's behaviour on the same file.
    for (const Case& c : decodingCases) {
        QFile f(c.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // What the decoder itself throws on these bytes ...
        std::optional<platform::DecodingError> expected;
        try {
            platform::PropertyListDecoder().decode<std::unique_ptr<OverlayGen>>(bytes);
        } catch (const platform::DecodingError& e) {
            expected = e;
        }
        // A case that decodes would make the comparison meaningless, so it stops the test.
        ASSERT_TRUE(expected) << c.name;
        // ... is what the request ends with.
        try {
            requestPreview(c.path);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": previewed";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.kind(), expected->kind()) << c.name;
            EXPECT_EQ(e.debugText(), expected->debugText()) << c.name;
        }
    }

    // The folder itself, read as a file, gives EISDIR. Both cases must come back as read
    // FileErrors with their POSIX codes; an error of any other type escapes the catch and fails
    // the test.
    const std::pair<QString, int> readingCases[] = {{dir + "/missing.vistrel", ENOENT},
                                                    {dir, EISDIR}};
    for (const auto& [path, code] : readingCases) {
        try {
            requestPreview(path);
            ADD_FAILURE() << path.toStdString() << ": previewed";
        } catch (const kx::FileError& e) {
            EXPECT_EQ(e.operation(), kx::FileError::Operation::read);
            EXPECT_EQ(e.posixCode(), code) << path.toStdString();
        }
    }
}
