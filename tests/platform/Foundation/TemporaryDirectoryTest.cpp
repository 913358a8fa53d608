#include <platform/Foundation/TemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::TemporaryDirectoryError;
using platform::userTemporaryDirectory;

namespace {

// Sets an environment variable (or removes it) while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QString>& value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt) {
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 07777;
}

TEST(TemporaryDirectoryTest, APrivateFolderInTheRuntimeFolderOrTheTemporaryFolder) {
    QTemporaryDir runtime;
    QTemporaryDir temporary;
    const ScopedVariable tmpdir("TMPDIR", temporary.path());
    {
        const ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.path());
        const QString folder = userTemporaryDirectory();
        EXPECT_EQ(folder, runtime.filePath("vistrels"));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(userTemporaryDirectory(), folder); // an existing one is used again
    }
    const QString fallback = temporary.filePath(QStringLiteral("vistrels-%1").arg(::geteuid()));
    for (const std::optional<QString>& xdg : {std::optional<QString>(), std::optional<QString>(""),
                                              std::optional<QString>("relative/run"),
                                              std::optional<QString>(runtime.filePath("none"))}) {
        const ScopedVariable variable("XDG_RUNTIME_DIR", xdg);
        EXPECT_EQ(userTemporaryDirectory(), fallback) << xdg.value_or("(unset)").toStdString();
    }
    EXPECT_EQ(modeOf(fallback), 0700u);
}

TEST(TemporaryDirectoryTest, AFolderOthersCanReachIsRefused) {
    QTemporaryDir runtime;
    const ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.path());
    const QString folder = runtime.filePath("vistrels");
    const QByteArray native = QFile::encodeName(folder);
    QTemporaryDir elsewhere;

    struct Case {
        const char* name;
        std::function<void()> plant;
        QString reason;
    };
    std::vector<Case> cases = {
        {"open to others",
         [&] { ::mkdir(native.constData(), 0700), ::chmod(native.constData(), 0755); },
         "Its permissions are 755; only its owner may have access (700)."},
        {"a link to another folder", [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), folder)); },
         "It is not a folder."},
        {"a file",
         [&] {
             QFile f(folder);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "It is not a folder."},
    };
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [&] {
                             ::mkdir(native.constData(), 0700);
                             ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
                         },
                         "It belongs to another user."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.plant();
        try {
            userTemporaryDirectory();
            FAIL() << "no error";
        } catch (const TemporaryDirectoryError& e) {
            EXPECT_EQ(e.path(), folder);
            EXPECT_EQ(e.failureReason(), c.reason);
            EXPECT_EQ(e.errorDescription(),
                      "The temporary folder “" + folder + "” cannot be used.");
        }
    }
    // The link was not followed: the folder it points to is as it was.
    EXPECT_EQ(modeOf(elsewhere.path()), 0700u);
}

} // namespace
