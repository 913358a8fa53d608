/*
 * Checks that kx::write encodes a value with the encoder it is given and saves it at a file URL,
 * and that kx::decode reads it back, for property lists and JSON, for single files and for lists
 * of files. Point is the value in every round trip, stored under the keys "x" and "name" through
 * keyed containers. The fixture gives each test a temporary directory and builds file URLs inside
 * it. Failures are checked in two ways: file problems arrive as kx::FileError with a path,
 * operation, POSIX code and message, while the encoder's and decoder's own errors come through as
 * platform::EncodingError or platform::DecodingError.
 */
#include "Python.h"

#include <KXExtensions/CodingFiles.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

// A signed integer and a string with a non-ASCII character, so a round trip exercises both number
// and text encoding. The defaulted equality lets EXPECT_EQ compare whole values.
struct Point {
    std::int64_t x = 0;
    QString name;

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("x", x);
        c.encode("name", name);
    }
    // Keys are read by name, so the order of keys in a file does not matter. The binary plist at
    // 68 also carries an extra key and still decodes. A file lacking "name" fails with
    // DecodingError, as the test at 95 expects.
    static Point decode(const platform::Decoder& decoder) {
        const auto c = decoder.container();
        return {c.decode<std::int64_t>("x"), c.decode<QString>("name")};
    }
    friend bool operator==(const Point&, const Point&) = default;
};

// Gives the marker "<missing>" instead of empty bytes, so an absent file shows differently from an
// empty one in a failed expectation.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening a QFile WriteOnly truncates it, so this plants exactly these bytes, content that no
// encoder produced.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class CodingFiles : public testing::Test {
protected:
    // Google Test builds a new fixture for every test, so this is called once per test.
    QString dir = testsupport::temporaryDirectory();
    // kx::write and kx::decode take URLs, so local paths are wrapped as file URLs. A non-file URL
    // is tried at 99.
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir + "/" + name); }
};

TEST_F(CodingFiles, WritesAndReadsPropertyListsAndJSON) {
    const Point point{-7, "caf\u00e9"};
    platform::PropertyListEncoder xml;
    // With XML output selected, the file starts with an XML prologue, which shows that kx::write
    // uses the encoder exactly as configured.
    xml.outputFormat = platform::PropertyListEncoder::OutputFormat::xml;
    kx::write(xml, point, url("p.plist"));
    EXPECT_TRUE(contents(dir + "/p.plist").startsWith("<?xml")); // the encoder's own settings
    EXPECT_EQ(kx::decode<Point>(platform::PropertyListDecoder(), url("p.plist")), point);

    kx::write(platform::JSONEncoder(), point, url("p.json"));
    EXPECT_EQ(kx::decode<Point>(platform::JSONDecoder(), url("p.json")), point);

    // A file written by another program reads the same.
    const auto py = testsupport::runPython(
        "import plistlib,sys; "
        "open(sys.argv[1],'wb').write(plistlib.dumps({'name':'b','x':3,'extra':1},"
        " fmt=plistlib.FMT_BINARY))",
        {}, {dir + "/py.plist"});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    // Python wrote a binary plist with its keys in a different order and an extra key, and it
    // still decodes to Point{3, "b"}.
    EXPECT_EQ(kx::decode<Point>(platform::PropertyListDecoder(), url("py.plist")), (Point{3, "b"}));
}

TEST_F(CodingFiles, ListsReadInOrderAndStopAtTheFirstFailure) {
    const platform::PropertyListDecoder decoder;
    kx::write(platform::PropertyListEncoder(), Point{1, "a"}, url("1.plist"));
    kx::write(platform::PropertyListEncoder(), Point{2, "b"}, url("2.plist"));
    // The results follow the order of the URLs, 2 then 1, not any order of the file names.
    EXPECT_EQ(kx::decode<Point>(decoder, std::vector<QUrl>{url("2.plist"), url("1.plist")}),
              (std::vector<Point>{{2, "b"}, {1, "a"}}));
    // An empty URL list gives an empty vector and no error.
    EXPECT_TRUE(kx::decode<Point>(decoder, std::vector<QUrl>{}).empty());

    try {
        kx::decode<Point>(decoder,
                          std::vector<QUrl>{url("1.plist"), url("missing.plist"), url("2.plist")});
        FAIL() << "no error";
    } catch (const kx::FileError& e) {
        // The error names the second URL. The list decode therefore throws at the first file it
        // cannot read, instead of returning partial results.
        EXPECT_EQ(e.path(), dir + "/missing.plist");
        EXPECT_EQ(e.posixCode(), ENOENT);
        // Only the file name appears in the message, inside typographic quotes, followed by a
        // reason clause for ENOENT.
        EXPECT_EQ(e.localizedDescription(),
                  "The file “missing.plist” couldn’t be opened because there is no such file.");
    }
}

TEST_F(CodingFiles, ReadFailuresPassTheirErrorsOn) {
    put(dir + "/text.plist", "not a property list");
    EXPECT_THROW(kx::decode<Point>(platform::PropertyListDecoder(), url("text.plist")),
                 platform::DecodingError);
    put(dir + "/other.json", "{\"x\": 1}");
    EXPECT_THROW(kx::decode<Point>(platform::JSONDecoder(), url("other.json")),
                 platform::DecodingError);

    // An https URL is refused as a FileError, not as a decoding error.
    EXPECT_THROW(kx::decode<Point>(platform::JSONDecoder(), QUrl("https://example.com/p.json")),
                 kx::FileError);

    // A folder, and a FIFO, which is refused at once instead of waiting for a writer.
    QDir(dir).mkdir("folder");
    // The FIFO must exist before the loop, so a failure here stops the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
    // A folder should give EISDIR and a FIFO ENOTSUP. Both use the short message with no reason
    // clause, unlike the ENOENT message at 86.
    for (const auto& [name, code] : {std::pair{"folder", EISDIR}, {"fifo", ENOTSUP}}) {
        try {
            kx::decode<Point>(platform::JSONDecoder(), url(name));
            ADD_FAILURE() << "no error for " << name;
        } catch (const kx::FileError& e) {
            EXPECT_EQ(e.operation(), kx::FileError::Operation::read);
            EXPECT_EQ(e.posixCode(), code);
            EXPECT_EQ(e.localizedDescription(),
                      QStringLiteral("The file “%1” couldn’t be opened.").arg(name));
        }
    }
}

TEST_F(CodingFiles, WritingReplacesAFileAndCreatesNoFolder) {
    // The old contents are longer than the new JSON. If the write kept any trailing old bytes, the
    // decode at 122 would fail.
    put(dir + "/p.json", "old contents that are longer than the new ones");
    QFile::setPermissions(dir + "/p.json", QFile::ReadOwner | QFile::WriteOwner);
    kx::write(platform::JSONEncoder(), Point{1, "a"}, url("p.json"));
    EXPECT_EQ(kx::decode<Point>(platform::JSONDecoder(), url("p.json")), (Point{1, "a"}));
    // The owner-only permissions set at 120 survive the replacement. Qt reports the User flags as
    // well because the test's own user owns the file.
    EXPECT_EQ(QFile::permissions(dir + "/p.json"),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    try {
        kx::write(platform::JSONEncoder(), Point{1, "a"}, url("missing/p.json"));
        FAIL() << "no error";
    } catch (const kx::FileError& e) {
        EXPECT_EQ(e.operation(), kx::FileError::Operation::write);
        // A missing parent folder is reported as a write error that names the folder, not the
        // file.
        EXPECT_EQ(e.localizedDescription(), "The folder “missing” doesn’t exist.");
    }
    // The write does not create the missing folder.
    EXPECT_FALSE(QDir(dir + "/missing").exists());

    // 250 characters plus ".json" make a 255-character name, the usual NAME_MAX on Linux, so a
    // name at that limit must still write and read back.
    const QString longName = QString(250, u'n') + ".json";
    kx::write(platform::JSONEncoder(), Point{2, "b"}, url(longName));
    EXPECT_EQ(kx::decode<Point>(platform::JSONDecoder(), url(longName)), (Point{2, "b"}));

    // A value the encoder refuses writes nothing, and the old file stays whole.
    put(dir + "/keep.plist", "keep");
    EXPECT_THROW(kx::write(platform::PropertyListEncoder(), platform::Value(), url("keep.plist")),
                 platform::EncodingError);
    EXPECT_EQ(contents(dir + "/keep.plist"), "keep");
    // No leftover entry containing ".tmp" is allowed, hidden files included.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
}

} // namespace
