/*
 * Checks the update feed reader. compareVersions orders version strings part by part, and
 * Appcast::parse reads an RSS channel into items. Parsing takes item-level version elements over
 * enclosure attributes, keeps only web addresses, and skips an item without a version. newestItem
 * picks the item with the highest version. Malformed input throws an AppcastError with a fixed
 * description and a reason.
 */
#include <platform/Updater/Appcast.h>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Turns a std::strong_ordering into "<", ">" or "==", so EXPECT_STREQ can print a readable
// mismatch.
const char* order(std::strong_ordering o) {
    return o < 0 ? "<" : o > 0 ? ">" : "==";
}

// Wraps item elements in an RSS 2.0 channel titled like the app, with the namespace that the
// prefixed elements need.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
           "sparkle\">\n<channel><title>Vistrels</title>\n" +
           items + "</channel></rss>\n";
}

} // namespace

TEST(Appcast, VersionsCompareRunByRun) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Number runs compare as whole numbers, so 1.10 > 1.9, 2 < 10 and 0010 == 10, even past 64
    // bits. Missing trailing parts count as zero. A letter run marks a pre-release below the plain
    // release, with b before rc. A trailing space does not count, and an empty string is below 1.
    const Case cases[] = {
        {"1.10", "1.9", ">"},
        {"1.0", "1.0.0", "=="},
        {"1.0.0.0", "1", "=="},
        {"2", "10", "<"},
        {"0010", "10", "=="},
        {"1.0.1", "1.0", ">"},
        {"1.0", "1.0b2", ">"},
        {"1.0.0b1", "1.0", "<"},
        {"1.0b2", "1.0b10", "<"},
        {"1.0b2", "1.0rc1", "<"},
        {"1.1", "1a", ">"},
        {"1.5", "1.5 ", "=="},
        {"123456789012345678901234567890.1", "123456789012345678901234567890.0", ">"},
        {"", "1", "<"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b);
        EXPECT_STREQ(order(compareVersions(a, b)), c.expected) << c.a << " vs " << c.b;
        // Each case is checked in both orders, with the expected result reversed: "<" becomes ">",
        // and "==" stays.
        const char* reverse = std::string_view(c.expected) == "=="  ? "=="
                              : std::string_view(c.expected) == "<" ? ">"
                                                                    : "<";
        EXPECT_STREQ(order(compareVersions(b, a)), reverse) << c.b << " vs " << c.a;
    }
}

TEST(Appcast, ReadsItemsAndPicksTheNewest) {
    // Four items, of which the last has no version and is left out. The third item carries only
    // non-web schemes.
    const Appcast appcast = Appcast::parse(feed(R"(
<item>
  <title>Version 1.9</title>
  <sparkle:releaseNotesLink>https://www.quillon.example/notes/1.9.html</sparkle:releaseNotesLink>
  <sparkle:minimumSystemVersion>12.0</sparkle:minimumSystemVersion>
  <enclosure url="https://www.quillon.example/Vistrels-1.9.zip" sparkle:version="19"
             sparkle:shortVersionString="1.9" length="100" type="application/octet-stream"/>
</item>
<item>
  <title>Version 1.10</title>
  <link>https://www.quillon.example/vistrels/download</link>
  <sparkle:version>110</sparkle:version>
  <sparkle:shortVersionString>1.10</sparkle:shortVersionString>
  <enclosure url="https://www.quillon.example/Vistrels-1.10.zip" sparkle:version="0"/>
  <unknown><nested/></unknown>
</item>
<item>
  <title>Hostile links</title>
  <link>file:///etc/passwd</link>
  <sparkle:releaseNotesLink>javascript:alert(1)</sparkle:releaseNotesLink>
  <enclosure url="smb://host/share" sparkle:version="3"/>
</item>
<item><title>No version</title></item>
)"));
    EXPECT_EQ(appcast.title, QStringLiteral("Vistrels"));
    // Three items: the unversioned one is dropped while the rest of the feed is kept.
    ASSERT_EQ(appcast.items.size(), 3u);

    const AppcastItem& first = appcast.items[0];
    EXPECT_EQ(first.version, QStringLiteral("19"));
    EXPECT_EQ(first.displayVersion(), QStringLiteral("1.9"));
    EXPECT_EQ(first.minimumSystemVersion, QStringLiteral("12.0"));
    EXPECT_EQ(first.releaseNotesLink,
              QUrl(QStringLiteral("https://www.quillon.example/notes/1.9.html")));
    // The first item has no link element, so link stays empty.
    EXPECT_FALSE(first.link);
    // Without a web page the enclosure is where the user gets the release.
    EXPECT_EQ(first.downloadPage(),
              QUrl(QStringLiteral("https://www.quillon.example/Vistrels-1.9.zip")));

    // The item's own version elements win over its enclosure's attributes.
    const AppcastItem& second = appcast.items[1];
    // The version and short version elements win over the enclosure's version of "0".
    EXPECT_EQ(second.version, QStringLiteral("110"));
    EXPECT_EQ(second.shortVersion, QStringLiteral("1.10"));
    EXPECT_EQ(second.downloadPage(),
              QUrl(QStringLiteral("https://www.quillon.example/vistrels/download")));

    // Only web addresses are taken from a feed.
    const AppcastItem& hostile = appcast.items[2];
    // Links in non-http schemes are dropped, so this item also has no download page.
    EXPECT_FALSE(hostile.link);
    EXPECT_FALSE(hostile.releaseNotesLink);
    EXPECT_FALSE(hostile.enclosureURL);
    EXPECT_FALSE(hostile.downloadPage());

    ASSERT_TRUE(appcast.newestItem());
    // By version 110 beats 19 and 3, even though it is not the last item in the feed.
    EXPECT_EQ(appcast.newestItem()->version, QStringLiteral("110"));
}

TEST(Appcast, EmptyChannelHasNoNewestItem) {
    const Appcast appcast = Appcast::parse(feed(""));
    EXPECT_TRUE(appcast.items.empty());
    EXPECT_FALSE(appcast.newestItem());
}

TEST(Appcast, MalformedFeedsAreErrors) {
    struct Case {
        QByteArray bytes;
        const char* reason;
    };
    // Cases in order: empty input, plain text, a document that is not RSS, RSS without a channel,
    // an unclosed item, a feed whose only item has no version, and a feed cut off after 120 bytes.
    const Case cases[] = {
        {"", "XML error"},
        {"this is not XML", "XML error"},
        {"<html><body>Not found</body></html>", "not <rss>"},
        {"<rss version=\"2.0\"></rss>", "no <channel>"},
        {feed("<item><title>x</title>"), "XML error"},
        {feed("<item><title>1.0</title></item>"), "carries a version"},
        {feed("").left(120), "XML error"},
    };
    for (const Case& c : cases) {
        try {
            Appcast::parse(c.bytes);
            ADD_FAILURE() << "parsed: " << c.bytes.constData();
        } catch (const AppcastError& error) {
            EXPECT_EQ(error.errorDescription(), QStringLiteral("The update feed is malformed."));
            // failureReason is optional and dereferenced here, so every malformed case must give
            // one.
            EXPECT_TRUE(error.failureReason()->contains(QLatin1String(c.reason)))
                << error.failureReason()->toStdString() << " for " << c.bytes.constData();
        }
    }
}
