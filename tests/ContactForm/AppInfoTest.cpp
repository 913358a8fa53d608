/*
 * AppInfo takes the bundle name, both version strings and the identifier from an information
 * dictionary, keeping only values that are strings. versionString joins them as "name short
 * (version)", and defaultFooter puts two newlines and a dash rule before that. The plain
 * initializer reads the test binary's own main bundle.
 */
#include <ContactForm/AppInfo.h>

#include <gtest/gtest.h>

using namespace contactform;
using platform::Dictionary;
using platform::Value;

TEST(AppInfo, TakesTheStringsOfTheInformationDictionary) {
    Dictionary info;
    info.set(QStringLiteral("CFBundleName"), Value(QStringLiteral("Notes")));
    info.set(QStringLiteral("CFBundleShortVersionString"), Value(QStringLiteral("1.2")));
    info.set(QStringLiteral("CFBundleVersion"), Value(QStringLiteral("34")));
    // An integer under the identifier key is dropped rather than converted, leaving an empty
    // string.
    info.set(QStringLiteral("CFBundleIdentifier"), Value(std::int64_t(7)));
    const AppInfo app(info);
    EXPECT_EQ(app.name, QStringLiteral("Notes"));
    EXPECT_EQ(app.shortVersion, QStringLiteral("1.2"));
    EXPECT_EQ(app.version, QStringLiteral("34"));
    EXPECT_EQ(app.bundleID, QString()); // not a string
    EXPECT_EQ(app.versionString(), QStringLiteral("Notes 1.2 (34)"));
    EXPECT_EQ(app.defaultFooter(), QStringLiteral("\n\n-------\nNotes 1.2 (34)"));

    info.remove(QStringLiteral("CFBundleShortVersionString"));
    // A missing short version still keeps both spaces: "Notes" + " " + "" + " (34)". With an empty
    // dictionary only the separators remain.
    EXPECT_EQ(AppInfo(info).versionString(), QStringLiteral("Notes  (34)"));
    EXPECT_EQ(AppInfo(Dictionary()).versionString(), QStringLiteral("  ()"));
}

TEST(AppInfo, PlainInitializerReadsTheMainBundle) {
    const AppInfo app;
    // The expected values depend on the test binary's main bundle information.
    EXPECT_EQ(app.name, QStringLiteral("Vistrels"));
    EXPECT_FALSE(app.version.isEmpty());
    EXPECT_FALSE(app.shortVersion.isEmpty());
    EXPECT_FALSE(app.bundleID.isEmpty());
}
