/*
 * Checks kx::run, which starts a QProcess with its standard input closed, collects both output
 * streams, and returns the standard output or throws ProcessError or ProcessLaunchError. It also
 * checks kx::Pipe, a pair of pipe descriptors, and kx::readTitle, which watches a descriptor for
 * title escape sequences and reports them through a callback. Scripts run as /bin/sh -c so that
 * exit codes, signals and stream contents can be controlled.
 */
#include "HangTimeout.h"
#include "Python.h"

#include <KXExtensions/FileHandle.h>
#include <KXExtensions/Pipe.h>
#include <KXExtensions/Process.h>

#include <QDir>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Only sets the program and its arguments; the process does not start until kx::run.
QProcess* shell(QProcess& process, const QString& script) {
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), script});
    return &process;
}

// Returns the caught error by value so a test can inspect its fields. If nothing was thrown, it
// records the failure and returns an error with a null task.
kx::ProcessError runFailing(QProcess& process) {
    try {
        kx::run(process, false);
    } catch (const kx::ProcessError& e) {
        return e;
    }
    ADD_FAILURE() << "the run did not fail";
    return kx::ProcessError(nullptr, {}, {});
}

TEST(ProcessRun, SuccessReturnsStandardOutputOnly) {
    QProcess process;
    // "noise" on standard error is dropped from a successful result.
    shell(process, "printf 'ok\\n'; printf 'noise' >&2; exit 0");
    const kx::ProcessOutput output = kx::run(process, false);
    EXPECT_EQ(output.terminationStatus, 0);
    EXPECT_EQ(output.response, "ok\n");
    EXPECT_EQ(output.responseString(), "ok\n");
}

TEST(ProcessRun, NonZeroStatusAndSignalsFail) {
    struct Case {
        QString script;
        QString description;
        std::int32_t status;
    };
    // An exit code is reported as the status with "exited normally". A kill -9 reports the signal
    // number as the status, and the description names the signal. Standard error becomes the
    // failure reason, and standard output stays available.
    const Case cases[] = {
        {"printf out; printf 'went wrong' >&2; exit 3", "exited normally", 3},
        {"printf out; printf 'went wrong' >&2; kill -9 $$", "exited with uncaught signal: 9", 9},
    };
    for (const Case& c : cases) {
        QProcess process;
        shell(process, c.script);
        const kx::ProcessError e = runFailing(process);
        ASSERT_TRUE(e.task);
        EXPECT_EQ(e.task->terminationStatus, c.status);
        EXPECT_EQ(e.localizedDescription(), c.description);
        EXPECT_EQ(e.failureReason(), "went wrong");
        EXPECT_EQ(e.stdOut, "out");
        EXPECT_EQ(e.stdOutString, "out");
    }
}

TEST(ProcessRun, OutputThatIsNotUtf8StaysAvailableAsBytes) {
    QProcess process;
    // 0xFF is not valid UTF-8, so the string forms and the failure reason are nullopt, while the
    // raw bytes are kept.
    shell(process, "printf '\\377ok'; printf '\\377' >&2; exit 1");
    const kx::ProcessError e = runFailing(process);
    EXPECT_EQ(e.stdOut, "\xffok");
    EXPECT_EQ(e.stdOutString, std::nullopt);
    EXPECT_EQ(e.failureReason(), std::nullopt);

    QProcess ok;
    shell(ok, "printf '\\377'");
    const kx::ProcessOutput output = kx::run(ok, false);
    EXPECT_EQ(output.response, "\xff");
    EXPECT_EQ(output.responseString(), std::nullopt);
}

TEST(ProcessRun, CollectsOutputBeyondAPipesCapacityOnBothStreams) {
    QProcess process;
    // 1 MiB on each stream is more than a pipe holds. The child can only finish if both streams
    // are read while it runs; otherwise it would block.
    shell(process, "head -c 1048576 /dev/zero | tr '\\0' a; head -c 1048576 /dev/zero >&2; "
                   "head -c 1048576 /dev/zero | tr '\\0' b");
    const kx::ProcessOutput output = kx::run(process, false);
    ASSERT_EQ(output.response.size(), 2 * 1048576);
    EXPECT_EQ(output.response.count('a'), 1048576);
    EXPECT_EQ(output.response.back(), 'b');
}

TEST(ProcessRun, WorkingFolder) {
    // Canonical, because pwd -P prints the physical path with symbolic links resolved.
    const QString dir = QDir(testsupport::temporaryDirectory()).canonicalPath();
    QProcess process;
    shell(process, "pwd -P");
    EXPECT_EQ(kx::run(process, QUrl::fromLocalFile(dir), false).response, (dir + "\n").toUtf8());
    // The folder given to run stays set on the process afterwards.
    EXPECT_EQ(process.workingDirectory(), dir);

    // No folder clears it: the process starts where this program is.
    EXPECT_EQ(kx::run(process, std::nullopt, false).response,
              (QDir::current().canonicalPath() + "\n").toUtf8());
    // Passing nullopt clears the working directory instead of keeping the earlier one.
    EXPECT_TRUE(process.workingDirectory().isEmpty());

    // The runner without a folder leaves the caller's setting alone.
    process.setWorkingDirectory(dir);
    EXPECT_EQ(kx::run(process, false).response, (dir + "\n").toUtf8());
}

TEST(ProcessRun, VerboseLines) {
    const QString dir = testsupport::temporaryDirectory();
    struct Case {
        std::function<void(QProcess&)> run;
        QStringList arguments;
        std::string expected;
    };
    // Verbose output is the working path, or "Working path not set", followed by the program and
    // its arguments joined by spaces. The runner without a folder prints no path line, and empty
    // arguments leave a trailing space.
    const Case cases[] = {
        {[](QProcess& p) { kx::run(p, std::nullopt, true); },
         {"-c", "exit 0"},
         "Working path not set\n/bin/sh -c exit 0\n"},
        {[&](QProcess& p) { kx::run(p, QUrl::fromLocalFile(dir), true); },
         {"-c", "true"},
         dir.toStdString() + "\n/bin/sh -c true\n"},
        {[](QProcess& p) { kx::run(p, true); }, {}, "/bin/sh \n"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.setProgram("/bin/sh");
        process.setArguments(c.arguments);
        testing::internal::CaptureStdout();
        c.run(process);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
}

TEST(ProcessRun, StandardInputIsClosed) {
    QProcess process;
    // cat would wait forever on an open input; with standard input closed it sees end of file at
    // once.
    shell(process, "cat; echo done");
    EXPECT_EQ(kx::run(process, false).response, "done\n");
}

TEST(ProcessRun, AProgramThatCannotStartFailsWithItsReason) {
    const QString missing = testsupport::temporaryDirectory() + "/missing-program";
    QProcess process;
    process.setProgram(missing);
    try {
        kx::run(process, false);
        FAIL() << "no error";
    } catch (const kx::ProcessLaunchError& e) {
        EXPECT_EQ(e.localizedDescription(),
                  QString("The process “%1” couldn’t be started.").arg(missing));
        EXPECT_TRUE(e.failureReason().has_value());
    }
}

TEST(Pipe, ReadsToEndOfFile) {
    {
        kx::Pipe pipe;
        QProcess writer;
        // The octal escapes are the UTF-8 bytes of é, written to the pipe by its descriptor
        // number.
        shell(writer, QString("printf 'h\\303\\251llo' >&%1").arg(pipe.fileHandleForWriting()));
        // The modifier runs in the child after fork, so only the child's copy of the descriptor
        // loses close-on-exec.
        writer.setChildProcessModifier([fd = pipe.fileHandleForWriting()] {
            ::fcntl(fd, F_SETFD, 0); // hand the write end to the child
        });
        kx::run(writer, false);
        // Closing this end lets the read see end of file once the child's copy has closed too.
        pipe.closeFileHandleForWriting();
        EXPECT_EQ(pipe.readStringToEndOfFile(), QString::fromUtf8("h\xc3\xa9llo"));
    }
    {
        kx::Pipe pipe;
        ASSERT_EQ(::write(pipe.fileHandleForWriting(), "\xff", 1), 1);
        pipe.closeFileHandleForWriting();
        // Bytes that are not UTF-8 give nullopt, not a partly decoded string.
        EXPECT_EQ(pipe.readStringToEndOfFile(), std::nullopt);
    }
}

TEST(Pipe, PrintPipe) {
    const std::pair<QByteArray, std::string> cases[] = {
        {"", "\n"}, {"text", "text\n"}, {"\xff", ""}};
    for (const auto& [written, printed] : cases) {
        kx::Pipe pipe;
        ASSERT_EQ(::write(pipe.fileHandleForWriting(), written.constData(), written.size()),
                  written.size());
        pipe.closeFileHandleForWriting();
        testing::internal::CaptureStdout();
        pipe.printPipe();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
    }
}

TEST(ReadTitle, ReportsTheFirstTitleOfEachDeliveryAndStopsAtEndOfFile) {
    kx::Pipe pipe;
    QStringList titles;
    // The QPointer turns null when the watcher object is deleted, which happens after end of file
    // (checked at 966).
    QPointer<QObject> watch =
        kx::readTitle(pipe.fileHandleForReading(), [&](const QString& t) { titles << t; });

    // Each chunk is written once the previous one has been taken, so each is one delivery.
    auto deliver = [&](const QByteArray& chunk) {
        ASSERT_EQ(::write(pipe.fileHandleForWriting(), chunk.constData(), chunk.size()),
                  chunk.size());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int pending = 0;
                ::ioctl(pipe.fileHandleForReading(), FIONREAD, &pending);
                return pending == 0;
            },
            testsupport::hangTimeoutMs));
        QCoreApplication::processEvents();
    };
    deliver("\x1b]0;build\x07");
    deliver("\x1b]0;two words\x07");               // not a word: no title
    deliver("\x1b]2;first\x07 \x1b]0;second\x07"); // only the first
    deliver("\xff\x1b]0;broken\x07");              // not UTF-8
    deliver("plain output");
    deliver("\x1b]0;caf\xc3\xa9\x07");
    // Of the six deliveries, only the three single-word, UTF-8 titles are reported, each first
    // title once.
    EXPECT_EQ(titles, QStringList({"build", "first", "café"}));

    pipe.closeFileHandleForWriting();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, testsupport::hangTimeoutMs));
}

} // namespace
