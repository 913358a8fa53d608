/*
 * Checks the kx URL helpers: splitting the last path component into filename and extension,
 * counter suffixes placed before the extension, replacing the extension or the last component, and
 * building percent-encoded query strings. The file helper turns a local path into a file URL, so
 * expected and actual values compare as URLs.
 */
#include <KXExtensions/URL.h>

#include <QMap>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

QUrl file(const QString& path) {
    return QUrl::fromLocalFile(path);
}

TEST(URLHelpers, FileNamesAndExtensions) {
    struct Case {
        QString path, filename, extension;
    };
    // Only the last dot splits, so archive.tar.gz keeps tar in its filename. A leading dot belongs
    // to the name. A trailing slash is ignored, so dir.d/ splits like dir.d.
    const Case cases[] = {
        {"/a/archive.tar.gz", "archive.tar", "gz"},
        {"/a/photo", "photo", ""},
        {"/a/.hidden", ".hidden", ""},
        {"/a/dir.d/", "dir", "d"},
        {"/a/b c.png", "b c", "png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::filename(file(c.path)), c.filename) << c.path.toStdString();
        EXPECT_EQ(kx::pathExtension(file(c.path)), c.extension) << c.path.toStdString();
    }
}

TEST(URLHelpers, CountedCopies) {
    QUrl url = file("/pictures/photo.png");
    // The counter goes before the extension, so photo.png with start 2 becomes photo-2.png; the
    // next call reads 2 and writes 3.
    kx::incrementCounter(url, 2, 1, "%d", "-");
    EXPECT_EQ(url, file("/pictures/photo-2.png"));
    EXPECT_EQ(kx::incrementingCounter(url, 2, 1, "%d", "-"), file("/pictures/photo-3.png"));
    // With no extension the counter follows the whole name, and %02d pads 1 to 01.
    EXPECT_EQ(kx::incrementingCounter(file("/pictures/notes"), 1, 1, "%02d", " "),
              file("/pictures/notes 01"));
    EXPECT_EQ(
        kx::incrementingCounter(QUrl("https://example.com/files/report-9.pdf"), 1, 1, "%d", "-"),
        QUrl("https://example.com/files/report-10.pdf"));
}

TEST(URLHelpers, ReplacingExtensionAndLastComponent) {
    const QUrl url = file("/x/a.png");
    // true keeps the old extension even when the new name brings its own, giving b.jpg.png; an old
    // name without an extension adds nothing.
    EXPECT_EQ(kx::replacingLastPathComponent(url, "b", true), file("/x/b.png"));
    EXPECT_EQ(kx::replacingLastPathComponent(url, "b", false), file("/x/b"));
    EXPECT_EQ(kx::replacingLastPathComponent(url, "b.jpg", true), file("/x/b.jpg.png"));
    EXPECT_EQ(kx::replacingLastPathComponent(file("/x/a"), "b", true), file("/x/b"));
    EXPECT_EQ(kx::replacingPathExtension(url, "tiff"), file("/x/a.tiff"));
    // Only the last extension is replaced, and a missing one is added.
    EXPECT_EQ(kx::replacingPathExtension(file("/x/a.tar.gz"), "zip"), file("/x/a.tar.zip"));
    EXPECT_EQ(kx::replacingPathExtension(file("/x/a"), "txt"), file("/x/a.txt"));

    QUrl inPlace = url;
    kx::replacePathExtension(inPlace, "jpg");
    kx::replaceLastPathComponent(inPlace, "c", true);
    EXPECT_EQ(inPlace, file("/x/c.jpg"));
}

TEST(QueryParameters, EncodesEachKeyAndValueAsOneComponent) {
    // Key and value are each encoded as one component, so & and = inside them become %26 and %3D
    // and cannot split a pair, and é is written as its UTF-8 bytes. The listed punctuation stays
    // literal, while %, #, brackets, the quote and angle brackets are escaped. Pairs keep the
    // container's order, and an empty container gives an empty string.
    const std::pair<std::vector<std::pair<QString, QString>>, QString> cases[] = {
        {{{"q", "a b"}}, "q=a%20b"},
        {{{"q", "x&y=z"}}, "q=x%26y%3Dz"},
        {{{"k&=", "é"}}, "k%26%3D=%C3%A9"},
        {{{"a", "-._~!$'()*+,;:@/?"}}, "a=-._~!$'()*+,;:@/?"},
        {{{"a", "%#[]\"<>"}}, "a=%25%23%5B%5D%22%3C%3E"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"}, // the map's own order
        {{}, ""},
    };
    for (const auto& [pairs, expected] : cases)
        EXPECT_EQ(kx::queryParameters(pairs), expected);

    // Non-string values are converted to text: int 3 gives 3 and double 1.0 keeps its .0.
    EXPECT_EQ(kx::queryParameters(std::map<QString, int>{{"n", 3}}), "n=3");
    EXPECT_EQ(kx::queryParameters(QMap<QString, double>{{"w", 1.0}}), "w=1.0");
}

TEST(QueryParameters, AppendingAlwaysAddsANewQuestionMark) {
    const std::map<QString, QString> one{{"q", "a b"}};
    const std::map<QString, QString> none;
    struct Case {
        QString url;
        const std::map<QString, QString>& parameters;
        QString expected;
    };
    // A ? is appended whatever the URL already holds. An existing query gains a second ?, after a
    // fragment the parameters land inside the fragment, and empty parameters leave a bare ?. The
    // result stays a valid URL.
    const Case cases[] = {
        {"https://example.com/search", one, "https://example.com/search?q=a%20b"},
        {"https://example.com/search", none, "https://example.com/search?"},
        {"https://example.com/search?x=1", one, "https://example.com/search?x=1?q=a%20b"},
        {"https://example.com/p#frag", one, "https://example.com/p#frag?q=a%20b"},
    };
    for (const Case& c : cases) {
        const QUrl result = kx::appendingQueryParameters(QUrl(c.url), c.parameters);
        EXPECT_TRUE(result.isValid());
        EXPECT_EQ(result.toString(QUrl::FullyEncoded), c.expected);
    }
}

} // namespace
