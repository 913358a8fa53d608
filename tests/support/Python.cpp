/*
 * Runs external programs synchronously through QProcess and collects the exit code and both output
 * streams. Also hands out temporary directories that stay alive for the whole run.
 */
#include "Python.h"

#include "HangTimeout.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

PythonResult runProgram(const QString& program, const QStringList& args,
                        const QProcessEnvironment& environment, const QByteArray& input) {
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, args);
    PythonResult result;
    if (!process.waitForStarted(hangTimeoutMs))
        return result;
    process.write(input);
    process.closeWriteChannel();
    // A process still running after five minutes is killed, and the second wait collects it so its
    // status and output can be read.
    if (!process.waitForFinished(300000))
        process.kill();
    process.waitForFinished(30000);
    // A crash or kill is not a NormalExit, so the code stays -1 then, just as when the program
    // never started.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

PythonResult runPython(const QString& script, const QByteArray& input, const QStringList& args) {
    return runProgram("/usr/bin/python3", QStringList{"-c", script} + args, {}, input);
}

QString temporaryDirectory() {
    // The static vector owns every directory, so none is removed before the program ends.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

} // namespace testsupport
