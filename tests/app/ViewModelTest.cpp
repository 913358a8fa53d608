#include "LogCapture.h"

#include <app/ViewModel.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <Python.h>

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using platform::FileWrapper;
using platform::UTType;
using vistrels::ViewModel;

namespace {

const QString attributeKey = QStringLiteral("NSFileExtendedAttributes");

// A document with a few frame lines, one nested, in colours and grids of all kinds.
std::unique_ptr<ViewModel> sampleDocument() {
    auto document = std::make_unique<ViewModel>();
    OverlayGen& overlay = document->overlay();
    overlay.setSize(pictor::Size(1200, 800, 40));
    overlay.setBackgroundColor(pictor::Color(0.1, 0.2, 0.3, 0.5));
    AspectRatio wide(16, 9, pictor::Color(1, 0, 0, 1), pictor::Color(0, 0, 1, 0.25), 6,
                     GridType::pixels(50), GridType::divisor(3), std::nullopt);
    wide.children =
        std::vector{AspectRatio(4, 3, pictor::Color(0, 1, 0, 1), pictor::Color::clear(), 2.5,
                                GridType::none(), GridType::none(), std::vector<AspectRatio>{})};
    AspectRatio tall(2.39, 1, pictor::Color(1, 1, 0, 1), pictor::Color::clear(), 1,
                     GridType::none(), GridType::pixels(7), std::nullopt);
    tall.clearParent = false;
    overlay.setRatios({wide, tall});
    return document;
}

FileWrapper pngWrapperWithAttribute(const QByteArray& attribute) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    FileWrapper wrapper = FileWrapper::regularFile(png);
    if (!attribute.isNull()) {
        platform::Dictionary attributes = wrapper.fileAttributes();
        platform::Dictionary extended;
        extended.set(overlay::utTypeAspectRatio().identifier(), platform::Value(attribute));
        attributes.set(attributeKey, platform::Value(std::move(extended)));
        wrapper.setFileAttributes(std::move(attributes));
    }
    return wrapper;
}

TEST(ViewModelTest, NewDocumentsStartFromTheirOwnDefaultOverlay) {
    ViewModel first;
    first.overlay().setSize(pictor::Size(100, 100, 5));
    first.overlay().setRatios({});
    ViewModel second;
    const OverlayGen& overlay = second.overlay();
    EXPECT_EQ(overlay.size(), pictor::Size(3000, 2000, 0));
    EXPECT_EQ(overlay.backgroundColor(), pictor::Color::clear());
    ASSERT_EQ(overlay.ratios().size(), 1u);
    const AspectRatio& ratio = overlay.ratios()[0];
    EXPECT_EQ(ratio.width, 1);
    EXPECT_EQ(ratio.height, 1);
    EXPECT_EQ(ratio.weight, 10);
    EXPECT_TRUE(ratio.clearParent);
    EXPECT_FALSE(ratio.children.has_value());
    EXPECT_EQ(ViewModel().overlay().ratios()[0].id == ratio.id, false);
}

TEST(ViewModelTest, EditsOfTheOverlayMarkTheDocumentChanged) {
    ViewModel document;
    QSignalSpy changed(&document, &platform::FileDocument::documentChanged);
    document.overlay().setBackgroundColor(pictor::Color(1, 1, 1, 1));
    EXPECT_EQ(changed.count(), 1);
    // Writing reads only.
    (void)document.fileWrapper({overlay::utTypeAspectRatio()});
    EXPECT_EQ(changed.count(), 1);
}

TEST(ViewModelTest, DocumentFileIsTheBinaryPropertyListAndReadsBack) {
    const auto document = sampleDocument();
    const FileWrapper wrapper = document->fileWrapper({overlay::utTypeAspectRatio()});
    const QByteArray contents = wrapper.regularFileContents().value_or(QByteArray());
    EXPECT_TRUE(contents.startsWith("bplist00"));
    EXPECT_EQ(contents, platform::PropertyListEncoder().encode(document->overlay()));

    const ViewModel read({overlay::utTypeAspectRatio(), wrapper});
    EXPECT_TRUE(read.overlay() == document->overlay());
    EXPECT_EQ(read.overlay().backgroundColor(), document->overlay().backgroundColor());
}

TEST(ViewModelTest, PngIsTheRenderingWithThePropertyListInItsAttribute) {
    const auto document = sampleDocument();
    const FileWrapper wrapper = document->fileWrapper({UTType::png()});
    EXPECT_EQ(wrapper.regularFileContents(), document->overlay().render());
    const platform::Value* extended = wrapper.fileAttributes().find(attributeKey);
    ASSERT_TRUE(extended && extended->isDictionary());
    ASSERT_EQ(extended->toDictionary().size(), 1u);
    const platform::Value* data =
        extended->toDictionary().find(QStringLiteral("vistrel.aspect-ratio"));
    ASSERT_TRUE(data && data->isData());
    EXPECT_EQ(data->toData(),
              document->fileWrapper({overlay::utTypeAspectRatio()}).regularFileContents());

    const ViewModel read({UTType::png(), wrapper});
    EXPECT_TRUE(read.overlay() == document->overlay());
}

TEST(ViewModelTest, ExportedPngOnDiskReadsInPythonAndReopens) {
    const auto document = sampleDocument();
    const QString path = QDir(testsupport::temporaryDirectory()).filePath("overlay.png");
    platform::writeDocument(*document, UTType::png(), path);

    const auto result = testsupport::runPython(QStringLiteral(R"(
import os, plistlib, sys
from PIL import Image
path = sys.argv[1]
data = os.getxattr(path, "user.vistrel.aspect-ratio")
doc = plistlib.loads(data)
assert data.startswith(b"bplist00")
image = Image.open(path)
print(image.size[0], image.size[1], image.mode)
print(sorted(doc.keys()))
print(doc["size"]["width"], doc["size"]["height"], doc["size"]["margin"])
print(len(doc["ratios"]), doc["ratios"][0]["width"], len(doc["ratios"][0]["children"]))
)"),
                                               {}, {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "1200 800 RGBA\n"
                          "['backgroundColor', 'ratios', 'size']\n"
                          "1200.0 800.0 40.0\n"
                          "2 16.0 1\n");

    const auto reopened = platform::readDocument(
        platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio()), UTType::png(), path);
    EXPECT_TRUE(static_cast<ViewModel&>(*reopened).overlay() == document->overlay());
}

TEST(ViewModelTest, PngsWithoutFrameLineInformationDoNotOpen) {
    const struct {
        const char* name;
        FileWrapper wrapper;
    } cases[] = {
        {"no attribute", pngWrapperWithAttribute(QByteArray())},
        {"attribute dictionary of another kind",
         [] {
             FileWrapper w = pngWrapperWithAttribute(QByteArray());
             platform::Dictionary attributes = w.fileAttributes();
             attributes.set(attributeKey, platform::Value(QStringLiteral("text")));
             w.setFileAttributes(std::move(attributes));
             return w;
         }()},
        {"attribute that is not bytes",
         [] {
             FileWrapper w = pngWrapperWithAttribute(QByteArray());
             platform::Dictionary attributes = w.fileAttributes();
             platform::Dictionary extended;
             extended.set(QStringLiteral("vistrel.aspect-ratio"), platform::Value(3));
             attributes.set(attributeKey, platform::Value(std::move(extended)));
             w.setFileAttributes(std::move(attributes));
             return w;
         }()},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        try {
            ViewModel document({UTType::png(), c.wrapper});
            ADD_FAILURE() << c.name << " opened";
        } catch (const ViewModel::FileError& error) {
            EXPECT_EQ(error.kind(), ViewModel::FileError::Kind::missingVistrelData) << c.name;
            EXPECT_EQ(error.failureReason(), "The file does not contain frame line information.");
            EXPECT_EQ(error.recoverySuggestion(), "Only PNGs exported by Vistrels may be edited.");
        }
        EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtCriticalMsg,
                                 "Could not read document data from extended attributes."))
            << c.name;
        EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtInfoMsg, "Opening public.png document."));
    }
}

TEST(ViewModelTest, BytesThatAreNotAnOverlayFailWithTheDecodersError) {
    platform::Dictionary noRatios;
    noRatios.set(QStringLiteral("size"), platform::Encoder::encodeValue(pictor::Size(10, 10, 0)));
    const QByteArray withoutRatios =
        platform::plist::serialize(platform::Value(noRatios), platform::plist::Format::binary);
    const struct {
        const char* name;
        UTType type;
        FileWrapper wrapper;
        platform::DecodingError::Kind kind;
    } cases[] = {
        {"PNG attribute that is no property list", UTType::png(),
         pngWrapperWithAttribute("not a plist"), platform::DecodingError::Kind::dataCorrupted},
        {"document that is no property list", overlay::utTypeAspectRatio(),
         FileWrapper::regularFile("\x89PNG not a plist"),
         platform::DecodingError::Kind::dataCorrupted},
        {"document without ratios", overlay::utTypeAspectRatio(),
         FileWrapper::regularFile(withoutRatios), platform::DecodingError::Kind::keyNotFound},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        try {
            ViewModel document({c.type, c.wrapper});
            ADD_FAILURE() << c.name << " opened";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_TRUE(
                log.contains("Vistrels.ViewModel", QtCriticalMsg,
                             "Failed to decode plist with error " + error.localizedDescription()))
                << c.name;
        }
        EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtInfoMsg, "Decoding document data."));
    }
}

TEST(ViewModelTest, DocumentWithoutBackgroundOpensClear) {
    const auto document = sampleDocument();
    platform::Value tree = platform::Encoder::encodeValue(document->overlay());
    tree.toDictionary().remove(QStringLiteral("backgroundColor"));
    const QByteArray bytes = platform::plist::serialize(tree, platform::plist::Format::binary);
    testsupport::LogCapture log;
    const ViewModel read({overlay::utTypeAspectRatio(), FileWrapper::regularFile(bytes)});
    EXPECT_EQ(read.overlay().backgroundColor(), pictor::Color::clear());
    EXPECT_TRUE(read.overlay() == document->overlay());
    EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtDebugMsg,
                             "Successfully decoded document from File Wrapper."));
}

TEST(ViewModelTest, OtherContentTypesAreRefused) {
    const UTType jpeg = UTType::exportedAs(QStringLiteral("public.jpeg"));
    ViewModel document;
    try {
        (void)document.fileWrapper({jpeg});
        ADD_FAILURE() << "wrote a JPEG";
    } catch (const ViewModel::FileError& error) {
        EXPECT_EQ(error.kind(), ViewModel::FileError::Kind::unsupportedFileType);
        EXPECT_EQ(error.failureReason(), "Unsupported file type public.jpeg.");
        EXPECT_EQ(error.recoverySuggestion(), std::nullopt);
    }

    testsupport::LogCapture log;
    const FileWrapper contents = document.fileWrapper({overlay::utTypeAspectRatio()});
    try {
        ViewModel read({jpeg, contents});
        ADD_FAILURE() << "read a JPEG";
    } catch (const ViewModel::FileError& error) {
        EXPECT_EQ(error.kind(), ViewModel::FileError::Kind::missingVistrelData);
    }
    EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtCriticalMsg, "Unknown content type."));
}

TEST(ViewModelTest, PngOfAnEmptyCanvasFailsWhileTheDocumentTypeStillWrites) {
    ViewModel document;
    document.overlay().setSize(pictor::Size(0.5, 100.0, 0.0));
    EXPECT_THROW((void)document.fileWrapper({UTType::png()}), platform::Error);
    EXPECT_NO_THROW((void)document.fileWrapper({overlay::utTypeAspectRatio()}));
}

} // namespace
