/*
 * Tests how ViewModel writes and reads its own document type and PNG exports. The document type is
 * a binary property list. A PNG is the rendering with that list in an iTXt chunk and in an
 * extended attribute. The tests cover errors for malformed or foreign input, and logging through
 * LogCapture. They also check that writes are atomic: under a lowered file size limit
 * (FileSizeLimit), and when a child save loop is killed with SIGKILL. Python with Pillow reads the
 * written files independently. On-disk tests write into testsupport::temporaryDirectory().
 */
#include "HangTimeout.h"
#include "LogCapture.h"
#include "SaveLoopDocuments.h"

#include <app/ViewModel.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <Python.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/resource.h>
#include <thread>

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using platform::FileWrapper;
using platform::UTType;
using vistrels::ViewModel;

namespace {

// The file-attributes key whose value is a dictionary of extended attributes. Fixtures set it and
// assertions look it up.
const QString attributeKey = QStringLiteral("NSFileExtendedAttributes");

// A document with a few frame lines, one nested, in colours and grids of all kinds.
std::unique_ptr<ViewModel> sampleDocument() {
    auto document = std::make_unique<ViewModel>();
    OverlayGen& overlay = document->overlay();
    overlay.setSize(pictor::Size(1200, 800, 40));
    overlay.setBackgroundColor(pictor::Color(0.1, 0.2, 0.3, 0.5));
    AspectRatio wide(16, 9, pictor::Color(1, 0, 0, 1), pictor::Color(0, 0, 1, 0.25), 6,
                     GridType::pixels(50), GridType::divisor(3), std::nullopt);
    // The child has an empty children vector rather than nullopt, so both forms go through
    // encoding.
    wide.children =
        std::vector{AspectRatio(4, 3, pictor::Color(0, 1, 0, 1), pictor::Color::clear(), 2.5,
                                GridType::none(), GridType::none(), std::vector<AspectRatio>{})};
    AspectRatio tall(2.39, 1, pictor::Color(1, 1, 0, 1), pictor::Color::clear(), 1,
                     GridType::none(), GridType::pixels(7), std::nullopt);
    // Default frame lines have clearParent set (see the default-overlay test), so false exercises
    // the other value.
    tall.clearParent = false;
    overlay.setRatios({wide, tall});
    return document;
}

// Builds a 4 × 4 red PNG in memory. QImage writes no iTXt chunk into it, so the attribute is the
// only source of document data. A null attribute leaves the file attributes untouched. A non-null
// one, even if empty, is stored under the aspect-ratio type identifier.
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

// Changing the first document must not leak into the second, so the default overlay is built per
// document.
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
    // Each default frame line gets a fresh id, so a third document's line differs from this one.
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
    // "bplist00" is the header of a binary property list.
    EXPECT_TRUE(contents.startsWith("bplist00"));
    // The file is exactly the encoder's output for the overlay, with nothing added around it.
    EXPECT_EQ(contents, platform::PropertyListEncoder().encode(document->overlay()));

    const ViewModel read({overlay::utTypeAspectRatio(), wrapper});
    EXPECT_TRUE(read.overlay() == document->overlay());
    // The overlay comparison holds even when backgrounds differ (see the test of a document
    // without a background), so the background is checked on its own.
    EXPECT_EQ(read.overlay().backgroundColor(), document->overlay().backgroundColor());
}

TEST(ViewModelTest, PngIsTheRenderingWithThePropertyListInItsAttribute) {
    const auto document = sampleDocument();
    const FileWrapper wrapper = document->fileWrapper({UTType::png()});
    // The rendering with one text chunk before its image data.
    QByteArray contents = wrapper.regularFileContents().value();
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The type and
    // keyword are searched together, so text - 4 is the length field. Removing 12 + length bytes
    // drops the whole chunk: a length of 100 removes 112 bytes.
    const qsizetype text = contents.indexOf("iTXtvistrel.aspect-ratio");
    ASSERT_GT(text, 0);
    EXPECT_LT(text, contents.indexOf("IDAT"));
    const QByteArray length = contents.mid(text - 4, 4);
    contents.remove(text - 4, 12 + qFromBigEndian<quint32>(length.constData()));
    // With the chunk gone, the bytes equal the plain rendering, so nothing else was changed.
    EXPECT_EQ(contents, document->overlay().render());
    const platform::Value* extended = wrapper.fileAttributes().find(attributeKey);
    ASSERT_TRUE(extended && extended->isDictionary());
    // Exactly one extended attribute is written.
    ASSERT_EQ(extended->toDictionary().size(), 1u);
    const platform::Value* data =
        extended->toDictionary().find(QStringLiteral("vistrel.aspect-ratio"));
    ASSERT_TRUE(data && data->isData());
    // The attribute holds the same bytes as the document-type file.
    EXPECT_EQ(data->toData(),
              document->fileWrapper({overlay::utTypeAspectRatio()}).regularFileContents());

    const ViewModel read({UTType::png(), wrapper});
    EXPECT_TRUE(read.overlay() == document->overlay());
}

TEST(ViewModelTest, ExportedPngOnDiskReadsInPythonAndReopens) {
    const auto document = sampleDocument();
    const QString path = QDir(testsupport::temporaryDirectory()).filePath("overlay.png");
    platform::writeDocument(*document, UTType::png(), path);

    // The script reads the xattr under Linux's "user." namespace and checks it against the text
    // chunk. It walks the chunks from offset 8, past the PNG signature, and prints facts for the
    // comparison below.
    const auto result = testsupport::runPython(QStringLiteral(R"(
import os, plistlib, sys
from PIL import Image
path = sys.argv[1]
data = os.getxattr(path, "user.vistrel.aspect-ratio")
doc = plistlib.loads(data)
assert data.startswith(b"bplist00")
image = Image.open(path)
assert plistlib.loads(image.text["vistrel.aspect-ratio"].encode()) == doc
chunks, at = [], 8
raw = open(path, "rb").read()
while at < len(raw):
    n = int.from_bytes(raw[at:at + 4], "big")
    chunks.append(raw[at + 4:at + 8].decode())
    at += 12 + n
print(chunks)
print(image.size[0], image.size[1], image.mode)
print(sorted(doc.keys()))
print(doc["size"]["width"], doc["size"]["height"], doc["size"]["margin"])
print(len(doc["ratios"]), doc["ratios"][0]["width"], len(doc["ratios"][0]["children"]))
)"),
                                               {}, {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The picture is 1200 × 800, the canvas size, with the 40 margin not added. The list's numbers
    // come back as floats, and the first of two frame lines is 16 wide with one child.
    EXPECT_EQ(result.out, "['IHDR', 'gAMA', 'sRGB', 'cHRM', 'iTXt', 'IDAT', 'IEND']\n"
                          "1200 800 RGBA\n"
                          "['backgroundColor', 'ratios', 'size']\n"
                          "1200.0 800.0 40.0\n"
                          "2 16.0 1\n");

    // Opens the file from disk through a DocumentType whose native type is the aspect-ratio type,
    // read as PNG.
    const auto reopened = platform::readDocument(
        platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio()), UTType::png(), path);
    EXPECT_TRUE(static_cast<ViewModel&>(*reopened).overlay() == document->overlay());
}

TEST(ViewModelTest, PngsCarryTheirDescriptionWhereTheAttributeCannotGo) {
    // 500 frame lines: a property list beyond what any Linux file system holds in an attribute.
    auto document = std::make_unique<ViewModel>();
    document->overlay().setSize(pictor::Size(300, 200, 0));
    // Each its own (its own id): equal frame lines would be written once and take no room.
    std::vector<AspectRatio> ratios;
    for (int i = 0; i < 500; ++i)
        ratios.push_back(AspectRatio::defaultRatio());
    document->overlay().setRatios(std::move(ratios));
    const QString folder = testsupport::temporaryDirectory();
    const QString path = folder + "/many.png";
    // The capture must exist before the write to catch its warning.
    testsupport::LogCapture log;
    platform::writeDocument(*document, UTType::png(), path);
    // The log says why, with the attribute's size and the file system's limit.
    const auto why = std::find_if(log.lines().begin(), log.lines().end(), [&](const auto& line) {
        return line.category == "Vistrels" && line.type == QtWarningMsg &&
               line.text.startsWith("Saved " + path +
                                    " without its extended attribute “vistrel.aspect-ratio”: ");
    });
    ASSERT_NE(why, log.lines().end());
    // The warning must carry both the failing size and the file system's limit.
    EXPECT_TRUE(why->text.contains(" bytes) could not be set: ") &&
                why->text.contains("holds at most about"))
        << why->text.toStdString();
    // The save still succeeded, just without the attribute.
    EXPECT_FALSE(FileWrapper::read(path).fileAttributes().contains(attributeKey));

    // Reopened from the text chunk, here and after a copy that drops extended attributes.
    const auto type = platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio());
    const auto reopened = platform::readDocument(type, UTType::png(), path);
    EXPECT_TRUE(static_cast<ViewModel&>(*reopened).overlay() == document->overlay());

    const auto small = sampleDocument();
    platform::writeDocument(*small, UTType::png(), folder + "/small.png");
    // QFile::copy drops extended attributes here, which the next line asserts. Reopening the copy
    // therefore takes the text-chunk path.
    ASSERT_TRUE(QFile::copy(folder + "/small.png", folder + "/copy.png"));
    ASSERT_FALSE(FileWrapper::read(folder + "/copy.png").fileAttributes().contains(attributeKey));
    const auto copy = platform::readDocument(type, UTType::png(), folder + "/copy.png");
    EXPECT_TRUE(static_cast<ViewModel&>(*copy).overlay() == small->overlay());
}

// Each case leaves no usable attribute and has no text chunk. Each must fail with
// missingVistrelData, a fixed reason and a suggestion, and log a critical line.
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
             // The extended-attributes entry is a string instead of a dictionary.
             attributes.set(attributeKey, platform::Value(QStringLiteral("text")));
             w.setFileAttributes(std::move(attributes));
             return w;
         }()},
        {"attribute that is not bytes",
         [] {
             FileWrapper w = pngWrapperWithAttribute(QByteArray());
             platform::Dictionary attributes = w.fileAttributes();
             platform::Dictionary extended;
             // The right key, but holding an integer instead of data.
             extended.set(QStringLiteral("vistrel.aspect-ratio"), platform::Value(3));
             attributes.set(attributeKey, platform::Value(std::move(extended)));
             w.setFileAttributes(std::move(attributes));
             return w;
         }()},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        // Only FileError is caught, so any other exception escapes and fails the test.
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
        // The info line is logged before the failure, in every case.
        EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtInfoMsg, "Opening public.png document."));
    }
}

// Malformed bytes surface as DecodingError with the decoder's own kind, not as FileError.
TEST(ViewModelTest, BytesThatAreNotAnOverlayFailWithTheDecodersError) {
    platform::Dictionary noRatios;
    noRatios.set(QStringLiteral("size"), platform::Encoder::encodeValue(pictor::Size(10, 10, 0)));
    // A valid binary property list that has a size but no ratios, so decoding fails on the missing
    // key.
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
        // The decoding info line is logged in every case, whether or not decoding fails.
        EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtInfoMsg, "Decoding document data."));
    }
}

TEST(ViewModelTest, DocumentWithoutBackgroundOpensClear) {
    const auto document = sampleDocument();
    platform::Value tree = platform::Encoder::encodeValue(document->overlay());
    // Removes the key from the encoded tree, so the read relies on the decoder's default.
    tree.toDictionary().remove(QStringLiteral("backgroundColor"));
    const QByteArray bytes = platform::plist::serialize(tree, platform::plist::Format::binary);
    testsupport::LogCapture log;
    const ViewModel read({overlay::utTypeAspectRatio(), FileWrapper::regularFile(bytes)});
    EXPECT_EQ(read.overlay().backgroundColor(), pictor::Color::clear());
    // Equality still holds with a clear background.
    EXPECT_TRUE(read.overlay() == document->overlay());
    EXPECT_TRUE(log.contains("Vistrels.ViewModel", QtDebugMsg,
                             "Successfully decoded document from File Wrapper."));
}

// Any type other than the aspect-ratio type and PNG is refused. Writing throws unsupportedFileType
// with no suggestion. Reading throws missingVistrelData even when the bytes are a valid document.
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

    // The capture starts here, so only the read below can supply the "Unknown content type." line.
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

// Writes to files of this process fail beyond `bytes` (EFBIG instead of the signal) while it
// lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of ending the
    // process. Only the soft limit is lowered. The hard limit stays, so the destructor can raise
    // the soft limit back. If setrlimit fails, isSet stays false.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the handler. In the other order, a write past the still-active
    // limit would raise SIGXFSZ with the default action.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copies would restore the saved limit and handler twice.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return set_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool set_ = false;
};

// A picture of several megabytes is painted, encoded and written in pieces: Pillow and Qt read
// the same pixels from it, its text chunk stands before the image data, and it reopens from
// the text chunk as from the attribute. A write that fails part way leaves the file it was to
// replace, attribute and all, and nothing beside it.
TEST(ViewModelTest, LargeExportsReadBackAndAFailedOneLeavesTheOldFile) {
    // A 3000 × 2000 canvas with 3- and 5-pixel grids gives a PNG of several megabytes; the test
    // below expects more than 4 << 20 bytes.
    ViewModel large;
    large.overlay().setSize(pictor::Size(3000, 2000, 0));
    large.overlay().setRatios(
        {AspectRatio(3, 2, pictor::Color(1, 0.2, 0, 1), pictor::Color(0, 0, 1, 0.2), 1.5,
                     GridType::pixels(3), GridType::pixels(5), std::nullopt)});
    const auto old = sampleDocument();
    const QString folder = testsupport::temporaryDirectory();
    const QString path = folder + "/large.png";
    platform::writeDocument(*old, UTType::png(), path);
    // The old file's contents and attributes, kept to compare after the failed write.
    const FileWrapper oldFile = FileWrapper::read(path);
    {
        // 1 << 20 is 1048576 bytes, well below the large PNG, so its write must fail part way.
        const FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.isSet());
        try {
            platform::writeDocument(large, UTType::png(), path);
            ADD_FAILURE() << "wrote beyond the file size limit";
        } catch (const platform::AtomicWriteError& error) {
            // The error keeps the errno of the failed write.
            EXPECT_EQ(error.code(), EFBIG);
            EXPECT_EQ(error.errorDescription(), "The file “large.png” couldn’t be saved.");
        }
    }
    const FileWrapper kept = FileWrapper::read(path);
    EXPECT_TRUE(kept.regularFileContents() == oldFile.regularFileContents());
    EXPECT_EQ(kept.fileAttributes(), oldFile.fileAttributes());
    // Hidden is listed so that a dot-named temporary file left behind would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"large.png"});

    // Once the limit's scope has ended, the same write succeeds.
    platform::writeDocument(large, UTType::png(), path);
    // RGBA8888 matches Pillow's RGBA bytes. Each row is 3000 × 4 = 12000 bytes, already 4-byte
    // aligned, so the 24000000 bytes have no padding and hash the same.
    const QImage qt = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(qt.size(), QSize(3000, 2000));
    // Consecutive chunks of one type are merged into [type, count], so the output shows how many
    // IDAT chunks follow each other.
    const auto pillow = testsupport::runPython(QStringLiteral(R"(
import hashlib, os, plistlib, sys
from PIL import Image
path = sys.argv[1]
raw = open(path, "rb").read()
chunks, at = [], 8
while at < len(raw):
    n = int.from_bytes(raw[at:at + 4], "big")
    kind = raw[at + 4:at + 8].decode()
    if not chunks or chunks[-1][0] != kind:
        chunks.append([kind, 0])
    chunks[-1][1] += 1
    at += 12 + n
image = Image.open(path)
image.load()
doc = plistlib.loads(os.getxattr(path, "user.vistrel.aspect-ratio"))
assert plistlib.loads(image.text["vistrel.aspect-ratio"].encode()) == doc
print(len(raw), chunks, image.mode, image.size, len(doc["ratios"]))
print(hashlib.sha256(image.tobytes()).hexdigest())
)"),
                                               {}, {path});
    ASSERT_EQ(pillow.exitCode, 0) << pillow.err.toStdString();
    const QList<QByteArray> lines = pillow.out.split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> summary = lines[0].split(' ');
    // The file must exceed 4 << 20, that is 4194304 bytes.
    EXPECT_GT(summary[0].toLongLong(), 4 << 20) << lines[0].toStdString();
    // Cuts out the bracketed chunk list between the byte count and the mode.
    const QByteArray chunks =
        lines[0].mid(lines[0].indexOf('['), lines[0].lastIndexOf(']') + 1 - lines[0].indexOf('['));
    EXPECT_TRUE(chunks.startsWith("[['IHDR', 1], ['gAMA', 1], ['sRGB', 1], ['cHRM', 1], "
                                  "['iTXt', 1], ['IDAT', "))
        << lines[0].toStdString();
    EXPECT_TRUE(chunks.endsWith("], ['IEND', 1]]")) << lines[0].toStdString();
    // More than one IDAT chunk: the image data was written in pieces.
    EXPECT_FALSE(chunks.contains("['IDAT', 1]")) << "one image data chunk";
    EXPECT_TRUE(lines[0].endsWith("RGBA (3000, 2000) 1")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QCryptographicHash::hash(QByteArrayView(qt.constBits(), qt.sizeInBytes()),
                                                 QCryptographicHash::Sha256)
                            .toHex());

    // Our reader: the document from the attribute, and from the text chunk of a copy without it.
    const auto type = platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio());
    // Read from the attribute, then from the text chunk of a copy without it.
    EXPECT_TRUE(
        static_cast<ViewModel&>(*platform::readDocument(type, UTType::png(), path)).overlay() ==
        large.overlay());
    ASSERT_TRUE(QFile::copy(path, folder + "/copy.png"));
    ASSERT_FALSE(FileWrapper::read(folder + "/copy.png").fileAttributes().contains(attributeKey));
    EXPECT_TRUE(
        static_cast<ViewModel&>(*platform::readDocument(type, UTType::png(), folder + "/copy.png"))
            .overlay() == large.overlay());
}

// A PNG needs each side from 1 pixel up, but the document type writes without rendering.
TEST(ViewModelTest, PngOfAnEmptyCanvasFailsWhileTheDocumentTypeStillWrites) {
    ViewModel document;
    document.overlay().setSize(pictor::Size(0.5, 100.0, 0.0));
    try {
        (void)document.fileWrapper({UTType::png()});
        ADD_FAILURE() << "a PNG of 0.5 × 100 pixels was written";
    } catch (const platform::Error& error) {
        // The alert says which side is wrong and what it must be.
        EXPECT_EQ(error.localizedDescription(), "The picture could not be made.");
        // The 0.5 width shows as 0 in the message. 2147483647 is the largest int.
        EXPECT_EQ(error.failureReason(), "The picture would be 0 × 100 pixels: its width is below "
                                         "1 pixel. Each side must be from 1 to 2147483647 pixels.");
    }
    EXPECT_NO_THROW((void)document.fileWrapper({overlay::utTypeAspectRatio()}));
}

} // namespace

// A save killed at any moment leaves the file it replaces or the new one, complete with its
// attribute, and nothing beside it: SIGKILL at random moments of a program that saves a large
// document and a large PNG in turn through the application's save path. Each kill comes after a
// random number of saves have run to their end, at a random point of the save in progress or
// just after it, measured by how long the last save of its kind took: the kills fall all over
// the saves on a machine of any speed, and their number is fixed.
TEST(ViewModelTest, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewFile) {
    // A file's bytes and its aspect-ratio attribute, compared together, so a file whose attribute
    // is missing or stale counts as damaged.
    struct Saved {
        QByteArray contents;
        std::optional<QByteArray> attribute;
        bool operator==(const Saved&) const = default;
    };
    // Missing contents become empty and a missing attribute stays nullopt.
    const auto saved = [](const FileWrapper& file) {
        Saved s{file.regularFileContents().value_or(QByteArray()), std::nullopt};
        if (const platform::Value* extended = file.fileAttributes().find(attributeKey))
            if (const platform::Value* a = extended->toDictionary().find("vistrel.aspect-ratio"))
                s.attribute = a->toData();
        return s;
    };
    const QString folder = testsupport::temporaryDirectory();
    const QString documentPath = folder + "/overlay.vistrel", picturePath = folder + "/overlay.png";
    std::vector<Saved> documents, pictures;
    // The expected versions. The documents come straight from fileWrapper. The pictures are
    // written and read back so the attribute is as on disk. picturePath is left holding version 1.
    for (int version : {0, 1}) {
        documents.push_back(saved(
            testsupport::saveLoopDocument(version)->fileWrapper({overlay::utTypeAspectRatio()})));
        platform::writeDocument(*testsupport::saveLoopPicture(version), UTType::png(), picturePath);
        pictures.push_back(saved(FileWrapper::read(picturePath)));
    }
    ASSERT_TRUE(pictures[0].attribute && pictures[1].attribute); // the attribute fits here
    // The document file starts at version 0, which matches held below.
    platform::writeDocument(*testsupport::saveLoopDocument(0), overlay::utTypeAspectRatio(),
                            documentPath);
    // The version a file holds: 0 or 1, or -1 for anything else.
    const auto versionOf = [](const Saved& file, const std::vector<Saved>& versions) {
        const auto found = std::find(versions.begin(), versions.end(), file);
        return found == versions.end() ? -1 : int(found - versions.begin());
    };

    // Step s of the save loop writes file s % 2 (the document, the picture) in version s / 2.
    const char* const names[] = {"the document", "the picture"};
    std::array<int, 2> held = {0, 1}; // the version each file holds now
    // How long the last save of each file took, from the line before it to its own.
    std::array<std::optional<qint64>, 2> lasted;
    std::array<int, 2> oldLeft = {0, 0}, newLeft = {0, 0}; // what a save cut short left
    std::set<int> documentVersions, pictureVersions;
    int leftovers = 0;

    // SCOPED_TRACE prints the seed with any failure, so a run can be repeated with it.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    constexpr int kills = 100;
    for (int kill = 1; kill <= kills; ++kill) {
        // The child starts at this step. Its first save may write the version a file already
        // holds, in which case old and new are the same.
        int step = int(random() % 4); // the save in progress
        QProcess child;
        child.start(VISTRELS_SAVE_LOOP, {folder, QString::number(step)});
        ASSERT_TRUE(child.waitForStarted(testsupport::hangTimeoutMs));
        // Waits for a whole line. On timeout it returns "(none)", which fails the checks that
        // follow with a readable message.
        const auto nextLine = [&child] {
            while (!child.canReadLine())
                if (!child.waitForReadyRead(testsupport::hangTimeoutMs))
                    return QByteArray("(none)");
            return child.readLine().trimmed();
        };
        // Accepts only the end of the expected step. It then records the version written and
        // advances step as the child does.
        const auto finished = [&](const QByteArray& line) {
            if (line != "saved " + QByteArray::number(step))
                return false;
            held[std::size_t(step % 2)] = step / 2;
            step = (step + 1) % 4;
            return true;
        };
        // "ready" comes after the child has built all four documents, so the clock starts just
        // before its first save.
        ASSERT_EQ(nextLine(), "ready") << child.readAllStandardError().constData();
        QElapsedTimer clock;
        clock.start();
        // A few saves run to their end, and every save whose length is not known yet.
        for (int toEnd = int(random() % 3); toEnd > 0 || !lasted[std::size_t(step % 2)]; --toEnd) {
            const std::size_t file = std::size_t(step % 2);
            ASSERT_TRUE(finished(nextLine())) << "expected the end of step " << step;
            lasted[file] = clock.nsecsElapsed();
            clock.restart();
        }
        // The kill falls at a random moment of the next save, or just after it. The measured
        // length only spreads the kills over the saves; whenever the kill falls, on a fast or
        // a loaded machine, what is checked below holds, and no time is checked.
        const qint64 within = *lasted[std::size_t(step % 2)] * 5 / 4;
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::uniform_int_distribution<qint64>(0, within)(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(testsupport::hangTimeoutMs));
        // SIGKILL gives CrashExit. A normal exit would mean the loop ended by itself.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the save loop ended by itself";
        // Saves that ended before the kill but after the last line read.
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                ASSERT_TRUE(finished(line.trimmed())) << line.constData();
            }
        }

        // The save in progress left its file old or new; the other file is as it was.
        const std::array<int, 2> found = {
            versionOf(saved(FileWrapper::read(documentPath)), documents),
            versionOf(saved(FileWrapper::read(picturePath)), pictures)};
        for (std::size_t file : {0u, 1u}) {
            const bool inProgress = int(file) == step % 2;
            // The cut save's file may hold its old or new version. The other file must hold
            // exactly what it held.
            const int expectedNew = inProgress ? step / 2 : held[file];
            ASSERT_TRUE(found[file] == held[file] || found[file] == expectedNew)
                << "after kill " << kill << " " << names[file] << " holds version " << found[file]
                << " (-1: damaged), not " << held[file]
                << (inProgress ? " nor " + std::to_string(expectedNew) : std::string());
            // Counted only when old and new versions differ.
            if (inProgress && held[file] != expectedNew)
                ++(found[file] == held[file] ? oldLeft[file] : newLeft[file]);
            // The next kill's expectations start from what is on disk now.
            held[file] = found[file];
        }
        documentVersions.insert(found[0]);
        pictureVersions.insert(found[1]);
        // A save killed between naming its new file and renaming it over the old one leaves
        // that name: a complete file, which the next save of the same file removes.
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
            if (name == "overlay.vistrel" || name == "overlay.png")
                continue;
            ++leftovers;
            const bool isPicture = name.startsWith(".overlay.png.~");
            ASSERT_TRUE(isPicture || name.startsWith(".overlay.vistrel.~")) << name.toStdString();
            EXPECT_GE(versionOf(saved(FileWrapper::read(folder + u'/' + name)),
                                isPicture ? pictures : documents),
                      0)
                << "a partial temporary file " << name.toStdString();
        }
    }
    // Both lengths are known here, since the first kill measured a save of each file.
    std::printf("%d kills; a save cut short left the old file %d times (document %d, picture %d) "
                "and the new one %d times (%d, %d); %d named temporary files seen; the last "
                "saves took %lld ms (document) and %lld ms (picture)\n",
                kills, oldLeft[0] + oldLeft[1], oldLeft[0], oldLeft[1], newLeft[0] + newLeft[1],
                newLeft[0], newLeft[1], leftovers, *lasted[0] / 1'000'000, *lasted[1] / 1'000'000);
    // Saves ran to their end between kills too.
    EXPECT_EQ(documentVersions, (std::set<int>{0, 1}));
    EXPECT_EQ(pictureVersions, (std::set<int>{0, 1}));

    platform::writeDocument(*testsupport::saveLoopDocument(1), overlay::utTypeAspectRatio(),
                            documentPath);
    platform::writeDocument(*testsupport::saveLoopPicture(1), UTType::png(), picturePath);
    // After two saves that run to their end, only the two files remain. No temporary names from
    // earlier kills are left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
              (QStringList{"overlay.png", "overlay.vistrel"}));
}
