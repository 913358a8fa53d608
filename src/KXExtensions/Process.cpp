/*
 * Runs a caller-configured QProcess synchronously: runProcess starts it, closes its input, waits
 * without a time limit, then reads both output channels in full. A failed start throws
 * ProcessLaunchError. A non-zero exit or a crash throws ProcessError, which carries a snapshot of
 * the process and both outputs. Only a clean exit returns a ProcessOutput.
 */
#include "Process.h"

#include "Utf8.h"

#include <platform/Foundation/Describe.h>

#include <cstdio>

namespace kx {

namespace {

ProcessOutput runProcess(QProcess& process, bool verbose, bool printWorkingDirectory) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (verbose) {
        if (printWorkingDirectory)
            platform::printLine(process.workingDirectory().isEmpty()
                                    ? QStringLiteral("Working path not set")
                                    : process.workingDirectory());
        platform::printLine(process.program() + u' ' + process.arguments().join(u' '));
    }

    // Opening for writing as well gives the child a standard-input pipe, which closeWriteChannel
    // then closes so that a child reading its input sees end of file instead of waiting.
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        throw ProcessLaunchError(process.program(), process.errorString());
    process.closeWriteChannel();
    // QProcess drains both pipes while it waits, so a process that writes more than a pipe
    // holds runs on to its end.
    process.waitForFinished(-1);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();

    auto task = std::make_shared<FinishedProcess>();
    task->launchPath = process.program();
    task->arguments = process.arguments();
    task->workingDirectory = process.workingDirectory();
    task->terminationStatus = process.exitCode();
    // A crash counts as failure even when the exit code reads 0.
    task->uncaughtSignal = process.exitStatus() == QProcess::CrashExit;
    if (task->terminationStatus != 0 || task->uncaughtSignal)
        throw ProcessError(std::move(task), out, err);
    // The status is 0 here because every other outcome threw above.
    return ProcessOutput{0, out};
}

} // namespace

std::optional<QString> ProcessOutput::responseString() const {
    return utf8String(response);
}

ProcessError::ProcessError(std::shared_ptr<const FinishedProcess> task, QByteArray stdOut,
                           QByteArray stdErr)
    : task(std::move(task)), stdOut(std::move(stdOut)), stdErr(std::move(stdErr)),
      stdOutString(utf8String(this->stdOut)), stdErrString(utf8String(this->stdErr)) {}

QString ProcessError::localizedDescription() const {
    if (task && task->uncaughtSignal)
        return QStringLiteral("exited with uncaught signal: %1").arg(task->terminationStatus);
    return QStringLiteral("exited normally");
}

std::optional<QString> ProcessLaunchError::errorDescription() const {
    return QStringLiteral("The process “%1” couldn’t be started.").arg(launchPath);
}

ProcessOutput run(QProcess& process, const std::optional<QUrl>& workingDir, bool verbose) {
    // Without a URL the working directory is set empty, which makes QProcess use this program's
    // current directory.
    process.setWorkingDirectory(workingDir ? workingDir->toLocalFile() : QString());
    return runProcess(process, verbose, true);
}

ProcessOutput run(QProcess& process, bool verbose) {
    return runProcess(process, verbose, false);
}

} // namespace kx
