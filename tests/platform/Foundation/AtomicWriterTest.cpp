#include "Python.h"

#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/FileWrapper.h>
#include <platform/Foundation/RegularFileReader.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The attribute name that the second test makes too large.
const QString attributeName = QStringLiteral("vistrel.aspect-ratio");

// A read that fails records a test failure but still returns the reader's bytes, so later
// comparisons fail instead of crashing.
QByteArray fileContents(const QString& path) {
    const RegularFileContents file = readRegularFile(path);
    EXPECT_TRUE(file) << path.toStdString();
    return file.bytes;
}

} // namespace

TEST(AtomicWriter, ReplacingKeepsAFilesPermissionsNotThoseOfALinksTarget) {
    // The umask can only be read by setting it, so it is set to 0 here and put back on the next
    // line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mode a newly made file gets: with a mask of 022 this is 0644.
    const mode_t fresh = 0666 & ~mask;
    // What is at the name before the write, and the permissions the written file gets.
    struct Case {
        const char* name;
        // Puts whatever should occupy `path` before the write. `target` lives in a different
        // temporary directory, so it can never be mistaken for the written file.
        std::function<void(const QString& path, const QString& target)> plant;
        mode_t mode;
    };
    // Each link case first gives its target a distinctive mode. The expected result is `fresh` in
    // every case, so none of the target's bits may carry over to the new file.
    const auto linkTo = [](mode_t targetMode) {
        return [targetMode](const QString& path, const QString& target) {
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), targetMode), 0);
            ASSERT_TRUE(QFile::link(target, path));
        };
    };
    // Only a regular file at the name keeps its mode. Links of any kind, including a link to a
    // file that is missing, give way to a new file.
    const std::vector<Case> cases = {
        {"a file",
         [](const QString& path, const QString&) {
             FileWrapper::regularFile("old").write(path);
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
         },
         0640},
        {"a link to a file others may write", linkTo(0606), fresh},
        {"a link to an executable", linkTo(0755), fresh},
        {"a link to nothing",
         [](const QString& path, const QString&) {
             // A dangling link: the write must still succeed and make a regular file at `path`.
             ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/file"), path));
         },
         fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = testsupport::temporaryDirectory();
        const QString path = folder + QStringLiteral("/doc.vistrel");
        const QString target = testsupport::temporaryDirectory() + QStringLiteral("/target");
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("target");
        }
        c.plant(path, target);
        // stat follows links, so this records the target's own mode, which is checked again after
        // the write.
        struct stat targetBefore {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &targetBefore), 0);

        writeAtomically(path, "new");
        struct stat info {};
        // lstat does not follow links, so S_ISREG here shows that the link itself was replaced
        // rather than written through.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // 07777 keeps the setuid, setgid and sticky bits as well, so any stray extra bit would
        // fail the comparison.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(fileContents(path), QByteArray("new"));
        // A link's target is neither written nor changed.
        struct stat targetAfter {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &targetAfter), 0);
        EXPECT_EQ(targetAfter.st_mode, targetBefore.st_mode);
        EXPECT_EQ(fileContents(target), QByteArray("target"));
    }
}

TEST(AtomicWriter, AttributesTheFileSystemRefusesAreLeftOutOnlyWhereOptional) {
    const QString folder = testsupport::temporaryDirectory();
    const QString path = folder + QStringLiteral("/export.png");
    const QByteArray large(100000, 'x'); // beyond any Linux file system's attribute
    // The third field marks each attribute as optional. The oversized one is reported instead of
    // thrown, and "small" must still reach the file.
    const std::vector<RefusedAttribute> refused = writeAtomically(
        path, "pixels", {{attributeName, large, true}, {QStringLiteral("small"), "kept", true}});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].name, attributeName);
    EXPECT_EQ(refused[0].size, 100000);
    // E2BIG is the error the file system gives for a value beyond its size limit.
    EXPECT_EQ(refused[0].code, E2BIG);
    // The limit depends on the file system, so the test only requires that some positive value was
    // reported.
    EXPECT_GT(refused[0].limit, 0);
    const FileWrapper written = FileWrapper::read(path);
    EXPECT_EQ(written.regularFileContents(), QByteArray("pixels"));
    EXPECT_EQ(*written.fileAttributes().find(FileWrapper::extendedAttributesKey),
              Value(Dictionary({{QStringLiteral("small"), Value(QByteArray("kept"))}})));

    // The same oversized value, now marked required, must fail the whole write.
    try {
        writeAtomically(path, "other", {{attributeName, large, false}});
        ADD_FAILURE() << "a required attribute was left out";
    } catch (const AtomicWriteError& e) {
        EXPECT_EQ(e.code(), E2BIG);
        EXPECT_EQ(e.attribute(), attributeName);
        // The failure reason states the file system's limit in words.
        EXPECT_TRUE(e.failureReason()->contains(QStringLiteral("holds at most about")));
    }
    // The failed write leaves the earlier contents in place, and the listing shows that no
    // temporary file was left behind.
    EXPECT_EQ(FileWrapper::read(path).regularFileContents(), QByteArray("pixels"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"export.png"});
}

// A writer killed between naming its new file and renaming it leaves that file; the next
// write of the same file removes it, and only it.
TEST(AtomicWriter, AWriteRemovesWhatKilledWritersOfTheSameFileLeft) {
    const QString folder = testsupport::temporaryDirectory();
    // Starting a process and waiting for it to finish gives the pid of a process that has exited.
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(gone.waitForStarted());
    const QString deadPid = QString::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished());
    // The parent process outlives the test, so a temporary carrying its pid counts as a write
    // still in progress.
    const QString livePid = QString::number(::getppid());
    const QString own = QString::number(::getpid());
    // Only the name that matches all of the following is removed: a leading dot, this file's name,
    // a dead pid, and the six-character suffix. A live or own pid, another file's name, a longer
    // suffix, or a missing dot each keep a file.
    const QStringList kept = {".export.png.~" + livePid + "-abcdef", // a write in progress
                              ".export.png.~" + own + "-abcdef",     // this process's own
                              ".other.png.~" + deadPid + "-abcdef",  // another file's
                              ".export.png.~" + deadPid + "-toolong7",
                              "export.png.~" + deadPid + "-abcdef"};
    // Makes the files to be kept plus the one file the write must remove.
    for (const QString& name : kept + QStringList{".export.png.~" + deadPid + "-abcdef"}) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    writeAtomically(folder + "/export.png", "new");
    // Both lists are sorted so that the comparison does not depend on the order of the directory
    // listing.
    QStringList expected = kept + QStringList{"export.png"};
    expected.sort();
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
}
