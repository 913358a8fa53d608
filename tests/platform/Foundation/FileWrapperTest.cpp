#include "Python.h"

#include <platform/Foundation/FileWrapper.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

using namespace platform;

namespace {

const QString attributeName = QStringLiteral("vistrel.aspect-ratio");

FileWrapper wrapperWith(const QByteArray& contents, const Dictionary& extended) {
    FileWrapper wrapper = FileWrapper::regularFile(contents);
    Dictionary attributes;
    attributes.set(FileWrapper::extendedAttributesKey, Value(extended));
    wrapper.setFileAttributes(attributes);
    return wrapper;
}

Dictionary attributes(std::initializer_list<std::pair<QString, Value>> entries) {
    Dictionary d;
    for (const auto& [k, v] : entries)
        d.set(k, v);
    return d;
}

QByteArray fileContents(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(FileWrapper, AttributesSurviveTheAtomicRenameAndReadBack) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/overlay export.png");
    const QByteArray plist("bplist00\x00\x01\xff binary", 18);
    const Dictionary extended =
        attributes({{attributeName, Value(plist)}, {QStringLiteral("empty"), Value(QByteArray())}});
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
    wrapperWith("pixels", attributes({{attributeName, Value(QByteArray("plist"))}})).write(path);
    EXPECT_EQ(fileContents(path), "pixels");

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(FileWrapper, PlainFileHasNoExtendedAttributesEntry) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/plain.png");
    FileWrapper::regularFile("plain").write(path);
    const FileWrapper back = FileWrapper::read(path);
    EXPECT_EQ(back.regularFileContents(), QByteArray("plain"));
    EXPECT_FALSE(back.fileAttributes().contains(FileWrapper::extendedAttributesKey));
}

TEST(FileWrapper, ReplacingAFileKeepsItsPermissions) {
    const QString path = testsupport::temporaryDirectory() + QStringLiteral("/doc.vistrel");
    FileWrapper::regularFile("old").write(path);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    FileWrapper::regularFile("new").write(path);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fileContents(path), QByteArray("new"));
}

TEST(FileWrapper, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* name;
        FileWrapper wrapper;
        const char* reasonMentions;
    };
    const std::vector<Case> cases = {
        // Linux refuses attribute values above 64 KiB.
        {"attribute too large",
         wrapperWith("new", attributes({{attributeName, Value(QByteArray(100000, 'x'))}})),
         "vistrel.aspect-ratio"},
        {"attribute not bytes",
         wrapperWith("new", attributes({{attributeName, Value(QStringLiteral("text"))}})),
         "vistrel.aspect-ratio"},
        {"no contents", FileWrapper(), "regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = testsupport::temporaryDirectory();
        const QString path = folder + QStringLiteral("/export.png");
        wrapperWith("old", attributes({{attributeName, Value(QByteArray("old plist"))}}))
            .write(path);
        try {
            c.wrapper.write(path);
            ADD_FAILURE() << "no error";
        } catch (const FileWrapperError& e) {
            EXPECT_EQ(e.errorDescription(),
                      QStringLiteral("The file “export.png” couldn’t be saved."));
            EXPECT_TRUE(e.failureReason()->contains(QLatin1String(c.reasonMentions)))
                << e.failureReason()->toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("export.png")});
        const FileWrapper old = FileWrapper::read(path);
        EXPECT_EQ(old.regularFileContents(), QByteArray("old"));
        EXPECT_EQ(*old.fileAttributes().find(FileWrapper::extendedAttributesKey),
                  Value(attributes({{attributeName, Value(QByteArray("old plist"))}})));
    }
}

TEST(FileWrapper, ReadErrorsNameTheFile) {
    const QString folder = testsupport::temporaryDirectory();
    for (const QString& path : {folder + QStringLiteral("/missing.png"), folder}) {
        try {
            FileWrapper::read(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const FileWrapperError& e) {
            EXPECT_TRUE(e.errorDescription()->startsWith(QStringLiteral("The file “")));
            EXPECT_TRUE(e.failureReason()->contains(path));
        }
    }
}
