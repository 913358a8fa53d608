/*
 * Tests userTemporaryDirectory, which gives each user a private folder with mode 0700. It uses a
 * fixed name under XDG_RUNTIME_DIR when that variable names an existing absolute folder, and
 * otherwise a name carrying the effective user id under TMPDIR. Each test points these variables
 * at folders of its own through ScopedVariable, plants a file, link or folder where the code will
 * look, and then checks the path returned or the TemporaryDirectoryError thrown. A refused entry
 * in the runtime folder is an error, while one in the shared temporary folder gives way to a
 * fresh, logged folder; when no folder can be made at all, both reasons are reported.
 */
#include "LogCapture.h"
#include "OtherUser.h"
#include "ScopedVariable.h"

#include <platform/Foundation/TemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using platform::TemporaryDirectoryError;
using platform::userTemporaryDirectory;
using testsupport::ScopedVariable;

namespace {

// Uses lstat so that a link is judged itself and not its target. The mask 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the type bits: a folder with st_mode 040700
// gives 0700. If lstat fails, the test failure is recorded and the zeroed struct yields 0.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 07777;
}

TEST(TemporaryDirectoryTest, APrivateFolderInTheRuntimeFolderOrTheTemporaryFolder) {
    QTemporaryDir runtime;
    QTemporaryDir temporary;
    // TMPDIR is set for the whole test so the fallback cases below land in this test's own folder
    // and not in the real one.
    const ScopedVariable tmpdir("TMPDIR", temporary.path());
    {
        const ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.path());
        const QString folder = userTemporaryDirectory();
        EXPECT_EQ(folder, runtime.filePath("vistrels"));
        EXPECT_EQ(modeOf(folder), 0700u);
        // A second call finds the folder it made before, with the right owner and mode, and
        // returns the same path instead of making another.
        EXPECT_EQ(userTemporaryDirectory(), folder); // an existing one is used again
    }
    // The fallback name carries the effective user id because TMPDIR is usually shared by every
    // user: with euid 1000 it ends in "-1000".
    const QString fallback = temporary.filePath(QStringLiteral("vistrels-%1").arg(::geteuid()));
    // Four runtime values that must all fall back: unset, empty, relative, and absolute but naming
    // no folder. value_or prints "(unset)" for the first one in the failure message.
    for (const std::optional<QString>& xdg : {std::optional<QString>(), std::optional<QString>(""),
                                              std::optional<QString>("relative/run"),
                                              std::optional<QString>(runtime.filePath("none"))}) {
        const ScopedVariable variable("XDG_RUNTIME_DIR", xdg);
        EXPECT_EQ(userTemporaryDirectory(), fallback) << xdg.value_or("(unset)").toStdString();
    }
    // The fallback folder gets the same 0700 mode as the runtime one.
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
    // The chmod follows mkdir because mkdir's mode is filtered by the umask. Only chmod sets 0755
    // exactly; the comma operator runs the two calls in order.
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
    // Only root may chown a folder to another user, so this case is added only when running as
    // root.
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [&] {
                             ::mkdir(native.constData(), 0700);
                             // The uid and gid here only need to differ from the test's own user.
                             ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
                         },
                         "It belongs to another user."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case planted, whatever its kind: QFile::remove takes out a
        // file or link, and removeRecursively takes out a folder.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.plant();
        try {
            userTemporaryDirectory();
            // FAIL is fatal and returns from the test body, so a case that throws nothing also
            // skips the cases after it.
            FAIL() << "no error";
        } catch (const TemporaryDirectoryError& e) {
            EXPECT_EQ(e.path(), folder);
            EXPECT_EQ(e.failureReason(), c.reason);
            // The description quotes the path in curly quotes, which are not ASCII.
            EXPECT_EQ(e.errorDescription(),
                      "The temporary folder “" + folder + "” cannot be used.");
        }
    }
    // The link was not followed: the folder it points to is as it was.
    EXPECT_EQ(modeOf(elsewhere.path()), 0700u);
}

// What lstat says of a name: kind, owner and permissions, or nothing when it is missing.
std::optional<std::tuple<mode_t, uid_t>> entryOf(const QString& path) {
    // Keeps the full st_mode, type bits included, so that a planted file or link never compares
    // equal to a folder.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::tuple(info.st_mode, info.st_uid);
}

// Something already under this user's name in a shared temporary folder, and why it is not used.
struct TakenName {
    // The case label shown through SCOPED_TRACE.
    const char* name;
    // Returns success as a bool instead of asserting, so it can also run inside
    // testsupport::asOtherUser and report back from there.
    std::function<bool(const QByteArray& path)> plant;
    // The reason the log line is expected to give for passing over this name.
    QString reason;
};

// Plants the name (as the other user when asked) in a folder shared like /tmp, where everyone
// may make names and remove only their own, and checks that a fresh folder takes its place.
void expectAFreshFolderInstead(const TakenName& c, bool asOtherUser) {
    SCOPED_TRACE(c.name);
    QTemporaryDir shared;
    // Mode 01777 is rwx for everyone plus the sticky bit, as on /tmp: the other user may create
    // the name, and this user cannot delete it.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const ScopedVariable tmpdir("TMPDIR", shared.path());
    // The name the code would use first: the shared folder plus "vistrels-" and the euid.
    const QString taken = shared.filePath(QStringLiteral("vistrels-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(taken);
    ASSERT_TRUE(asOtherUser ? testsupport::asOtherUser([&] { return c.plant(native); })
                            : c.plant(native));
    // A snapshot of the planted entry, compared at the end to show the code neither removed nor
    // changed it.
    const auto planted = entryOf(taken);

    testsupport::LogCapture log;
    const QString folder = userTemporaryDirectory();
    EXPECT_TRUE(folder.startsWith(taken + u'-')) << folder.toStdString();
    // The fresh name is the taken one plus a hyphen and six more characters, so its length is
    // exactly 7 more.
    EXPECT_EQ(folder.size(), taken.size() + 7);
    // The replacement is a real folder (S_IFDIR), owned by the effective user, with mode 0700 and
    // no other bits.
    EXPECT_EQ(entryOf(folder), std::tuple(mode_t(S_IFDIR | 0700), ::geteuid()));
    // The log holds exactly one message, naming the taken path, the reason and the folder used
    // instead.
    EXPECT_EQ(log.texts(), QStringList("The temporary folder “" + taken + "” cannot be used: " +
                                       c.reason + " Using “" + folder + "” instead."));
    // It serves for the rest of the run, and nothing of the taken name was entered or changed.
    EXPECT_EQ(userTemporaryDirectory(), folder);
    EXPECT_EQ(entryOf(taken), planted);
    EXPECT_TRUE(QDir(taken).isEmpty()); // nor what a link there points to

    // Removed by a cleaner of old files, it is made anew.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // After the folder was removed, the next call makes a new suffixed folder. Only the prefix is
    // checked, so the suffix may differ from the old one.
    const QString again = userTemporaryDirectory();
    EXPECT_TRUE(again.startsWith(taken + u'-'));
    EXPECT_EQ(entryOf(again), std::tuple(mode_t(S_IFDIR | 0700), ::geteuid()));
}

TEST(TemporaryDirectoryTest, ANameTakenInTheSharedTemporaryFolderGivesWayToAFreshFolder) {
    // With no runtime folder, the shared temporary folder is the only place the code looks.
    const ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    const TakenName cases[] = {
        {"a file",
         [](const QByteArray& path) {
             // O_EXCL makes the call fail if the name already exists, instead of quietly opening
             // an old file.
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
             return fd >= 0 && ::close(fd) == 0;
         },
         "It is not a folder."},
        {"this user's folder open to others",
         [](const QByteArray& path) {
             // mkdir with 0700, then chmod to 0755, so the mode does not depend on the umask.
             return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0755) == 0;
         },
         "Its permissions are 755; only its owner may have access (700)."},
    };
    for (const TakenName& c : cases)
        expectAFreshFolderInstead(c, false);
}

TEST(TemporaryDirectoryTest, ANameAnotherUserTookInTheSharedTemporaryFolderGivesWayToAFreshFolder) {
    // testsupport::canActAsOtherUser decides whether to run; without it the test is skipped, not
    // failed.
    if (!testsupport::canActAsOtherUser())
        GTEST_SKIP() << "Acting as another user takes root.";
    const ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    // The link target lives for the whole test, so the link never dangles while it is checked.
    QTemporaryDir elsewhere;
    const TakenName cases[] = {
        {"another user's folder open to all",
         [](const QByteArray& path) {
             // Even mode 0777 does not make another user's folder usable; only the owner is
             // judged.
             return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0777) == 0;
         },
         "It belongs to another user."},
        {"another user's link to a folder",
         [target = QFile::encodeName(elsewhere.path())](const QByteArray& path) {
             // The encoded target path was captured by value, so the lambda holds no reference to
             // the temporary folder object.
             return ::symlink(target.constData(), path.constData()) == 0;
         },
         "It is not a folder."},
    };
    for (const TakenName& c : cases)
        expectAFreshFolderInstead(c, true);
}

TEST(TemporaryDirectoryTest, WithNoFolderToBeMadeBothReasonsAreGiven) {
    const ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    // A "temporary folder" that is a file: nothing can be made in it.
    QTemporaryDir parent;
    // TMPDIR will point at this regular file, so the fixed name and any fresh name under it both
    // fail with ENOTDIR.
    const QString notFolder = parent.filePath("file");
    {
        QFile f(notFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const ScopedVariable tmpdir("TMPDIR", notFolder);
    // The expected path is built by hand because it sits "inside" a file and is never created.
    const QString fixed = notFolder + QStringLiteral("/vistrels-%1").arg(::geteuid());
    try {
        userTemporaryDirectory();
        FAIL() << "no error";
    } catch (const TemporaryDirectoryError& e) {
        EXPECT_EQ(e.path(), fixed);
        // fromLocal8Bit over strerror gives the system's own message text. The reason repeats it
        // twice: once for the fixed name and once for the attempt to make a fresh folder beside
        // it.
        const QString notADirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        EXPECT_EQ(e.failureReason(),
                  notADirectory + ". No folder could be made beside it: " + notADirectory + '.');
    }
}

} // namespace
