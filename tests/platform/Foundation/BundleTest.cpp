/*
 * Tests for Bundle lookup. The main bundle is the build tree: its resources sit under share and
 * its information dictionary holds a name, identifier, versions and update keys. find walks
 * candidate folders in order and takes the first one holding a directory named "<name>.bundle".
 * module caches its result for the life of the process, and when nothing is found the program
 * stops with a message naming the bundle.
 */
#include "Python.h"

#include <platform/Foundation/Bundle.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

TEST(Bundle, MainBundleIsTheBuildTreeWithItsInformationDictionary) {
    const Bundle& main = Bundle::main();
    // Test programs run from <build>/bin, like the program itself.
    EXPECT_EQ(main.resourcePath(), main.bundlePath() + QStringLiteral("/share/vistrels"));
    // bundlePath is the build root, the folder that holds bin.
    EXPECT_TRUE(QFile::exists(main.bundlePath() + QStringLiteral("/bin")));

    const auto& info = main.infoDictionary();
    // infoDictionary is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(info);
    EXPECT_EQ(*info->find(Bundle::nameKey), Value(QStringLiteral("Vistrels")));
    // Each of these keys must be present and a non-empty string.
    for (const QString& key : {Bundle::identifierKey, Bundle::versionKey, Bundle::shortVersionKey,
                               Bundle::updateFeedKey, Bundle::updateChannelKey}) {
        const Value* v = info->find(key);
        ASSERT_TRUE(v) << key.toStdString();
        EXPECT_TRUE(v->isString() && !v->toString().isEmpty()) << key.toStdString();
    }
    EXPECT_FALSE(info->contains(QStringLiteral("email-url")));
    // bundleIdentifier gives the same string as the identifier entry of the dictionary.
    EXPECT_EQ(main.bundleIdentifier(), info->find(Bundle::identifierKey)->toString());
    // The release feed carries the bundle identifier as a path segment.
    EXPECT_TRUE(main.objectForInfoDictionaryKey(Bundle::updateFeedKey)
                    ->toString()
                    .contains(u'/' + *main.bundleIdentifier() + QStringLiteral("/releases/")));
}

TEST(Bundle, FindTakesTheFirstCandidateWhereTheBundleOpens) {
    const QString root = testsupport::temporaryDirectory();
    // "a" will hold a plain file named X.bundle; "b" and "c" each hold a real X.bundle directory.
    for (const char* dir : {"a", "b/X.bundle", "c/X.bundle"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(dir)));
    QFile plainFile(root + QStringLiteral("/a/X.bundle")); // a file is not a bundle
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.write("x");
    plainFile.close();
    QFile resource(root + QStringLiteral("/b/X.bundle/Script.applescript"));
    ASSERT_TRUE(resource.open(QIODevice::WriteOnly));
    resource.close();

    // The empty candidate and the missing folder are passed over, "a" is passed over because its
    // X.bundle is a file, and "b" wins over "c" because it comes first.
    const auto found =
        Bundle::find(QStringLiteral("X"),
                     {QString(), root + QStringLiteral("/missing"), root + QStringLiteral("/a"),
                      root + QStringLiteral("/b"), root + QStringLiteral("/c")});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundlePath(), root + QStringLiteral("/b/X.bundle"));
    EXPECT_EQ(found->pathForResource(QStringLiteral("Script"), QStringLiteral("applescript")),
              root + QStringLiteral("/b/X.bundle/Script.applescript"));
    // pathForResource gives nothing when no file of that name and extension exists.
    EXPECT_FALSE(found->pathForResource(QStringLiteral("Other"), QStringLiteral("applescript")));
    // A bundle without an information dictionary is still found; it just reports none.
    EXPECT_FALSE(found->infoDictionary());
    // No candidate holds Y.bundle, so find gives nothing.
    EXPECT_FALSE(Bundle::find(QStringLiteral("Y"),
                              {root + QStringLiteral("/b"), root + QStringLiteral("/c")}));
}

TEST(Bundle, ModuleBundleIsFoundOncePerProcess) {
    // The main bundle's own folder is the last candidate.
    const QString path = Bundle::main().bundlePath() + QStringLiteral("/BundleTestProbe.bundle");
    ASSERT_TRUE(QDir().mkpath(path));
    const Bundle& first = Bundle::module(QStringLiteral("BundleTestProbe"));
    EXPECT_EQ(first.bundlePath(), path);
    // The folder is removed after the first lookup. Getting back the same object, at the same
    // address, shows that the second call reused the first result and did no new search.
    QDir(path).removeRecursively();
    EXPECT_EQ(&Bundle::module(QStringLiteral("BundleTestProbe")), &first);
}

TEST(BundleDeathTest, MissingModuleBundleStopsTheProgram) {
    // The threadsafe style runs the death test in a fresh run of the test program, not in a fork
    // of the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Bundle::module(QStringLiteral("NoSuchModule_Anywhere")),
                 "unable to find bundle named NoSuchModule_Anywhere");
}
