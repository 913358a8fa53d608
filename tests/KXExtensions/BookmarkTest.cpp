/*
 * Checks that setSecureURL stores a file URL under a UserDefaults key and secureURL resolves it,
 * also from a second defaults object on the same store; that absent or unbookmarkable URLs remove
 * the key; and that stored data which does not resolve gives nothing and is kept. Each test gets
 * its own temporary folder, defaults file and empty picked file.
 */
#include "Python.h"

#include <KXExtensions/Bookmark.h>
#include <platform/Foundation/UserDefaults.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

class Bookmarks : public testing::Test {
protected:
    QString dir = testsupport::temporaryDirectory();
    platform::UserDefaults defaults{dir + "/defaults.ini"};
    QString file = dir + "/picked.png";
    // The picked file must exist to be bookmarked; opening it for writing creates it empty.
    void SetUp() override {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(Bookmarks, StoredURLResolvesAgain) {
    kx::setSecureURL(defaults, QUrl::fromLocalFile(file), "Folder");
    // The stored data is the file's path as UTF-8.
    EXPECT_EQ(defaults.data("Folder"), file.toUtf8());
    EXPECT_EQ(kx::secureURL(defaults, "Folder"), QUrl::fromLocalFile(file));

    // A second defaults object on the same store, as in a later run.
    platform::UserDefaults later(dir + "/defaults.ini");
    EXPECT_EQ(kx::secureURL(later, "Folder"), QUrl::fromLocalFile(file));
}

TEST_F(Bookmarks, NoURLOrOneThatCannotBeBookmarkedRemovesTheKey) {
    const std::optional<QUrl> cases[] = {std::nullopt, QUrl::fromLocalFile(dir + "/missing.png"),
                                         QUrl("https://example.com/a.png")};
    for (const auto& url : cases) {
        // Storing a good URL first makes each case prove the key is removed, not merely absent.
        kx::setSecureURL(defaults, QUrl::fromLocalFile(file), "Folder");
        ASSERT_TRUE(defaults.contains("Folder"));
        kx::setSecureURL(defaults, url, "Folder");
        EXPECT_FALSE(defaults.contains("Folder")) << url.value_or(QUrl()).toString().toStdString();
    }
}

TEST_F(Bookmarks, DataThatDoesNotResolveGivesNothingAndStays) {
    EXPECT_EQ(kx::secureURL(defaults, "Nothing"), std::nullopt);
    const QByteArray cases[] = {"not a bookmark", "relative/path", "\xff\xfe",
                                (dir + "/deleted-since.png").toUtf8()};
    for (const QByteArray& data : cases) {
        defaults.setData("Folder", data);
        EXPECT_EQ(kx::secureURL(defaults, "Folder"), std::nullopt) << data.toStdString();
        // Reading must neither remove nor rewrite data that fails to resolve.
        EXPECT_EQ(defaults.data("Folder"), data);
    }
}

} // namespace
