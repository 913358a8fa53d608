/*
 * Tests Sketch's static helpers for naming and placing output. hashedFileName joins a formatted
 * date with a short hash of the process id and that date. outputFolder climbs from a path to the
 * nearest folder holding CMakeLists.txt and names its Output subfolder. isRootFolder decides
 * whether one folder holds that marker. The folder tests work in temporary directories.
 */
#include "Python.h"

#include <Pictor2/Hashing.h>
#include <Pictor2/Sketch.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pictor;

namespace {

// Creates an empty file, or truncates an existing one, by opening it for writing; QFile closes it
// when it goes out of scope.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(Sketch, HashedFileNameIsTheDateAndAShortHashOfProcessAndDate) {
    const QString name = Sketch::hashedFileName("yyyy");
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_TRUE(QRegularExpression("^" + year + "-[0-9a-f]{8}$").match(name).hasMatch())
        << name.toStdString();
    // The hash is the first eight hex digits of sha1 of the pid, a dash and the formatted date, so
    // repeat calls in one process give the same name.
    EXPECT_EQ(name.mid(5),
              sha1(QString::number(QCoreApplication::applicationPid()) + "-" + year).left(8));
    EXPECT_EQ(Sketch::hashedFileName("yyyy"), name);

    // Unicode date fields, not Qt's: "EEE" is the short weekday, 'text' is literal.
    const QDate today = QDate::currentDate();
    const QString day = QLocale::system().dayName(today.dayOfWeek(), QLocale::ShortFormat);
    EXPECT_TRUE(Sketch::hashedFileName("EEE 'of' yyyy").startsWith(day + " of " + year + "-"))
        << Sketch::hashedFileName("EEE 'of' yyyy").toStdString();
}

// Neither the file nor the folders below the marker need to exist, and Output is only named, never
// created.
TEST(Sketch, OutputFolderIsInTheNearestFolderHoldingTheRootMarker) {
    const QString root = testsupport::temporaryDirectory();
    ASSERT_TRUE(QDir(root).mkpath("a/b"));
    touch(root + "/CMakeLists.txt");
    touch(root + "/a/b/file.txt");
    EXPECT_EQ(Sketch::outputFolder(root + "/a/b/file.txt"), root + "/Output");
    EXPECT_EQ(Sketch::outputFolder(root + "/file-not-made.txt"), root + "/Output");
    // A nearer marker wins, and folders that do not exist are climbed through.
    touch(root + "/a/CMakeLists.txt");
    EXPECT_EQ(Sketch::outputFolder(root + "/a/b/c/d/file.txt"), root + "/a/Output");
    EXPECT_FALSE(QFileInfo::exists(root + "/a/Output")); // nothing is created
}

TEST(Sketch, OutputFolderFailsWhenNoFolderUpToTheRootHoldsTheMarker) {
    const QString root = testsupport::temporaryDirectory();
    // With no marker at the filesystem root or in the temp folder, the climb runs out and throws.
    // The error reports the starting path and names the marker.
    ASSERT_FALSE(QFileInfo::exists("/CMakeLists.txt"));
    ASSERT_FALSE(QFileInfo::exists(QDir::tempPath() + "/CMakeLists.txt"));
    try {
        Sketch::outputFolder(root + "/x.txt");
        FAIL() << "no error";
    } catch (const OutputFolderError& error) {
        EXPECT_EQ(error.path(), root + "/x.txt");
        EXPECT_TRUE(error.errorDescription()->contains("CMakeLists.txt"));
    }
}

// The marker must match in case, the folder must exist, and a path to the marker file itself is
// not a root folder.
TEST(Sketch, IsRootFolderOnlyForAListableFolderThatHoldsTheMarker) {
    const QString dir = testsupport::temporaryDirectory();
    ASSERT_TRUE(QDir(dir).mkpath("empty"));
    ASSERT_TRUE(QDir(dir).mkpath("other-case"));
    ASSERT_TRUE(QDir(dir).mkpath("marked"));
    touch(dir + "/other-case/cmakelists.txt");
    touch(dir + "/marked/CMakeLists.txt");
    EXPECT_TRUE(Sketch::isRootFolder(dir + "/marked"));
    EXPECT_FALSE(Sketch::isRootFolder(dir + "/empty"));
    EXPECT_FALSE(Sketch::isRootFolder(dir + "/other-case"));
    EXPECT_FALSE(Sketch::isRootFolder(dir + "/missing"));
    EXPECT_FALSE(Sketch::isRootFolder(dir + "/marked/CMakeLists.txt")); // a file, not a folder
}
