/*
 * Tests for FileWrapper, which holds a regular file's contents and a dictionary of file attributes
 * whose extended attributes sit under extendedAttributesKey. write saves through a temporary file
 * that is renamed into place, and read builds a wrapper from a file on disk. The tests cover:
 * attributes surviving the rename and being visible to other programs in the user namespace; long
 * names and the umask; contents produced by a writer callback; keeping modes; failed writes
 * leaving the old file and no temporary; read errors; refused attributes; cleanup of dead writers'
 * leftovers; and createDirectory.
 */
#include "Python.h"

#include <platform/Foundation/FileWrapper.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

const QString attributeName = QStringLiteral("vistrel.aspect-ratio");

// A regular file whose attributes hold only the extended attribute dictionary, placed under
// extendedAttributesKey.
FileWrapper wrapperWith(const QByteArray& contents, const Dictionary& extended) {
    FileWrapper wrapper = FileWrapper::regularFile(contents);
    Dictionary attributes;
    attributes.set(FileWrapper::extendedAttributesKey, Value(extended));
    wrapper.setFileAttributes(attributes);
    return wrapper;
}

QByteArray fileContents(const QString& path) {
    QFile f(path);
    // An unopenable file records a failure, and readAll then returns empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(FileWrapper, AttributesSurviveTheAtomicRenameAndReadBack) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/overlay export.png");
    // The length is passed explicitly so that the embedded zero byte does not end the value early.
    const QByteArray plist("bplist00\x00\x01\xff binary", 18);
    const Dictionary extended =
        Dictionary({{attributeName, Value(plist)}, {QStringLiteral("empty"), Value(QByteArray())}});
    wrapperWith(QByteArray("\x89PNG\r\n\x1a\n pixels", 15), extended).write(path);

    const FileWrapper back = FileWrapper::read(path);
    ASSERT_TRUE(back.isRegularFile());
    EXPECT_EQ(*back.regularFileContents(), QByteArray("\x89PNG\r\n\x1a\n pixels", 15));
    const Value* readAttributes = back.fileAttributes().find(FileWrapper::extendedAttributesKey);
    ASSERT_TRUE(readAttributes);
    EXPECT_EQ(*readAttributes, Value(extended));

    // The attribute sits in the user namespace, where other programs find it.
    const auto python = testsupport::runPython(
        QStringLiteral("import os, sys\nsys.stdout.buffer.write(os.getxattr(sys.argv[1], "
                       "'user.vistrel.aspect-ratio'))"),
        {}, {path});
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_EQ(python.out, plist);
}

TEST(FileWrapper, NamesUpToTheLengthLimitAndNewFilesHonourTheUmask) {
    // The temporary file beside the target must not need a longer name than the target.
    const QString path = testsupport::temporaryDirectory() + u'/' + QString(250, u'n') + ".png";
    wrapperWith("pixels", Dictionary({{attributeName, Value(QByteArray("plist"))}})).write(path);
    EXPECT_EQ(fileContents(path), "pixels");

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets 0666 less the umask, never an execute bit.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(FileWrapper, PlainFileHasNoExtendedAttributesEntry) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/plain.png");
    FileWrapper::regularFile("plain").write(path);
    const FileWrapper back = FileWrapper::read(path);
    EXPECT_EQ(back.regularFileContents(), QByteArray("plain"));
    // With no extended attributes, the key is absent entirely rather than mapped to an empty
    // dictionary.
    EXPECT_FALSE(back.fileAttributes().contains(FileWrapper::extendedAttributesKey));
}

TEST(FileWrapper, ContentsOfAWriterAreMadeAsTheyAreWrittenOrRead) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/made.png");
    // The callback is handed a `write` function, and the pieces it passes are joined in order.
    const FileWrapper made =
        FileWrapper::regularFile([](const std::function<void(const QByteArray&)>& write) {
            write("head ");
            write(QByteArray(1 << 20, 'x'));
            // An empty piece adds nothing to the result.
            write(QByteArray());
            write(" end");
        });
    const QByteArray expected = "head " + QByteArray(1 << 20, 'x') + " end";
    EXPECT_TRUE(made.isRegularFile());
    // The contents can be read from the wrapper itself, without writing to disk first.
    EXPECT_EQ(made.regularFileContents(), expected);
    made.write(path);
    EXPECT_EQ(fileContents(path), expected);
}

TEST(FileWrapper, ReplacingKeepsAFilesPermissionsNotThoseOfALinksTarget) {
    // Same check as in the AtomicWriter tests: a replaced file keeps its mode, while a link
    // becomes a new file with the umask mode and its target stays untouched.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t fresh = 0666 & ~mask;
    // What is at the name before the write, and the permissions the written file gets.
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QString& target)> plant;
        mode_t mode;
    };
    // Sets the target's mode, then makes `path` a symbolic link to the target.
    const auto linkTo = [](mode_t targetMode) {
        return [targetMode](const QString& path, const QString& target) {
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), targetMode), 0);
            ASSERT_TRUE(QFile::link(target, path));
        };
    };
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
             // A dangling link; the write must still replace it with a regular file.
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
        struct stat targetBefore {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &targetBefore), 0);

        writeAtomically(path, "new");
        struct stat info {};
        // lstat does not follow links, so this inspects what now sits at the name itself.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(fileContents(path), QByteArray("new"));
        // A link's target is neither written nor changed.
        struct stat targetAfter {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &targetAfter), 0);
        EXPECT_EQ(targetAfter.st_mode, targetBefore.st_mode);
        EXPECT_EQ(fileContents(target), QByteArray("target"));
    }
}

TEST(FileWrapper, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* name;
        FileWrapper wrapper;
        const char* reasonMentions;
    };
    // Each case must fail with the file-level description and a reason containing
    // `reasonMentions`.
    const std::vector<Case> cases = {
        // Linux refuses attribute values above 64 KiB; the reason names the attribute, its size
        // and the file system's limit.
        {"attribute too large",
         wrapperWith("new", Dictionary({{attributeName, Value(QByteArray(100000, 'x'))}})),
         "The extended attribute “vistrel.aspect-ratio” (100000 bytes) could not be set: "},
        {"attribute not bytes",
         wrapperWith("new", Dictionary({{attributeName, Value(QStringLiteral("text"))}})),
         "vistrel.aspect-ratio"},
        {"no contents", FileWrapper(), "regular"},
        // Contents made while they are written: the writer's error ends the write.
        {"contents writer fails part way",
         FileWrapper::regularFile([](const std::function<void(const QByteArray&)>& write) {
             // A large piece is written before the throw, so a partial temporary exists and must
             // be removed.
             write(QByteArray(300000, 'n'));
             throw FileWrapperError(QStringLiteral("The file “export.png” couldn’t be saved."),
                                    QStringLiteral("The picture ran out."));
         }),
         "The picture ran out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = testsupport::temporaryDirectory();
        const QString path = folder + QStringLiteral("/export.png");
        // Each case starts from an old file that has its own attribute, which must survive the
        // failure.
        wrapperWith("old", Dictionary({{attributeName, Value(QByteArray("old plist"))}}))
            .write(path);
        try {
            c.wrapper.write(path);
            ADD_FAILURE() << "no error";
        } catch (const FileWrapperError& e) {
            EXPECT_EQ(e.errorDescription(),
                      QStringLiteral("The file “export.png” couldn’t be saved."));
            EXPECT_TRUE(e.failureReason()->contains(QString::fromUtf8(c.reasonMentions)))
                << e.failureReason()->toStdString();
        }
        // Only the original file remains: no temporary is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("export.png")});
        const FileWrapper old = FileWrapper::read(path);
        EXPECT_EQ(old.regularFileContents(), QByteArray("old"));
        EXPECT_EQ(*old.fileAttributes().find(FileWrapper::extendedAttributesKey),
                  Value(Dictionary({{attributeName, Value(QByteArray("old plist"))}})));
    }
}

TEST(FileWrapper, ReadErrorsNameTheFile) {
    const QString folder = testsupport::temporaryDirectory();
    // Both a missing file and a directory fail to read as a regular file.
    for (const QString& path : {folder + QStringLiteral("/missing.png"), folder}) {
        try {
            FileWrapper::read(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const FileWrapperError& e) {
            EXPECT_TRUE(e.errorDescription()->startsWith(QStringLiteral("The file “")));
            // The failure reason contains the full path.
            EXPECT_TRUE(e.failureReason()->contains(path));
        }
    }
}

TEST(FileWrapper, AttributesTheFileSystemRefusesAreLeftOutOnlyWhereOptional) {
    const QString folder = testsupport::temporaryDirectory();
    const QString path = folder + QStringLiteral("/export.png");
    const QByteArray large(100000, 'x'); // beyond any Linux file system's attribute
    // The third field marks each attribute as optional. The refused one is listed while "small" is
    // still written.
    const std::vector<RefusedAttribute> refused = writeAtomically(
        path, "pixels", {{attributeName, large, true}, {QStringLiteral("small"), "kept", true}});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].name, attributeName);
    EXPECT_EQ(refused[0].size, 100000);
    EXPECT_EQ(refused[0].code, E2BIG);
    // The limit depends on the file system; only a positive value is required.
    EXPECT_GT(refused[0].limit, 0);
    const FileWrapper written = FileWrapper::read(path);
    EXPECT_EQ(written.regularFileContents(), QByteArray("pixels"));
    EXPECT_EQ(*written.fileAttributes().find(FileWrapper::extendedAttributesKey),
              Value(Dictionary({{QStringLiteral("small"), Value(QByteArray("kept"))}})));

    try {
        // Marked required, the same value makes the whole write throw.
        writeAtomically(path, "other", {{attributeName, large, false}});
        ADD_FAILURE() << "a required attribute was left out";
    } catch (const AtomicWriteError& e) {
        EXPECT_EQ(e.code(), E2BIG);
        EXPECT_EQ(e.attribute(), attributeName);
        EXPECT_TRUE(e.failureReason()->contains(QStringLiteral("holds at most about")));
    }
    // The failed write left the earlier contents and no temporary.
    EXPECT_EQ(FileWrapper::read(path).regularFileContents(), QByteArray("pixels"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"export.png"});
}

// A writer killed between naming its new file and renaming it leaves that file; the next
// write of the same file removes it, and only it.
TEST(FileWrapper, AWriteRemovesWhatKilledWritersOfTheSameFileLeft) {
    const QString folder = testsupport::temporaryDirectory();
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(gone.waitForStarted());
    // The pid of a process that has already exited.
    const QString deadPid = QString::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished());
    const QString livePid = QString::number(::getppid());
    const QString own = QString::number(::getpid());
    // A file is removed only if it has the leading dot, this file's name, a dead pid and the
    // six-character suffix. Every other name here misses one of these and stays.
    const QStringList kept = {".export.png.~" + livePid + "-abcdef", // a write in progress
                              ".export.png.~" + own + "-abcdef",     // this process's own
                              ".other.png.~" + deadPid + "-abcdef",  // another file's
                              ".export.png.~" + deadPid + "-toolong7",
                              "export.png.~" + deadPid + "-abcdef"};
    // Makes the kept files plus the one the write must remove.
    for (const QString& name : kept + QStringList{".export.png.~" + deadPid + "-abcdef"}) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    writeAtomically(folder + "/export.png", "new");
    QStringList expected = kept + QStringList{"export.png"};
    expected.sort();
    // Both lists are sorted so that listing order does not matter.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST(FileWrapper, CreateDirectoryMakesEveryMissingFolder) {
    const QString folder = testsupport::temporaryDirectory();
    // Makes every missing folder down the path. Repeating it on a folder that already exists is no
    // error.
    createDirectory(folder + "/a/b/c");
    createDirectory(folder + "/a/b"); // there already
    EXPECT_TRUE(QFileInfo(folder + "/a/b/c").isDir());
    QFile blocker(folder + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    try {
        // A path that passes through a regular file cannot be created.
        createDirectory(folder + "/file/inside");
        ADD_FAILURE() << "made a folder inside a file";
    } catch (const FileWrapperError& e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("The folder “inside” couldn’t be created."));
        // The reason begins with the path of the blocking file and a colon.
        EXPECT_TRUE(e.failureReason()->startsWith(folder + "/file: "))
            << e.failureReason()->toStdString();
    }
}
