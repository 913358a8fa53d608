#pragma once

// Running a configured QProcess to its end and collecting what it wrote.

#include <platform/Foundation/Error.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace kx {

// The result of a run that ended with status 0.
struct ProcessOutput {
    std::int32_t terminationStatus = 0;
    QByteArray response; // everything written to standard output

    // The response as UTF-8 text, or nothing when it is not valid UTF-8.
    std::optional<QString> responseString() const;
};

// A process as it stood when its run ended.
struct FinishedProcess {
    QString launchPath;
    QStringList arguments;
    QString workingDirectory;
    // The exit status, or the number of the signal that ended the process.
    std::int32_t terminationStatus = 0;
    bool uncaughtSignal = false;
};

// A run that ended with a non-zero status.
class ProcessError : public platform::Error {
public:
    ProcessError(std::shared_ptr<const FinishedProcess> task, QByteArray stdOut, QByteArray stdErr);

    std::shared_ptr<const FinishedProcess> task;
    QByteArray stdOut;
    QByteArray stdErr;
    std::optional<QString> stdOutString;
    std::optional<QString> stdErrString;

    // "exited with uncaught signal: 9", or "exited normally" (also for a non-zero exit status).
    QString localizedDescription() const override;
    // What the process wrote to standard error, when it is UTF-8.
    std::optional<QString> failureReason() const override { return stdErrString; }
};

// A process that could not be started (no program, or one that is missing or not executable).
class ProcessLaunchError : public platform::Error {
public:
    ProcessLaunchError(QString launchPath, QString reason)
        : launchPath(std::move(launchPath)), reason(std::move(reason)) {}
    QString launchPath;
    QString reason;
    // "The process “/bin/x” couldn’t be started."
    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override { return reason; }
};

// Starts the process (program and arguments set by the caller) in `workingDir`, or in this
// program's working folder when none is given, and waits for its end. Standard output and
// standard error are collected in full, however much the process writes; its standard input
// is closed. With `verbose`, prints the working folder ("Working path not set" when none) and
// the command line first. Throws ProcessError for a non-zero status, ProcessLaunchError when
// the process cannot be started.
ProcessOutput run(QProcess& process, const std::optional<QUrl>& workingDir, bool verbose);
// The same, in the working folder the caller set; verbose prints only the command line.
ProcessOutput run(QProcess& process, bool verbose);

} // namespace kx
