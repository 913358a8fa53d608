#include "Python.h"

#include "HangTimeout.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

PythonResult runPython(const QString& script, const QByteArray& input, const QStringList& args) {
    QProcess process;
    QStringList arguments{"-c", script};
    arguments += args;
    process.start("/usr/bin/python3", arguments);
    PythonResult result;
    if (!process.waitForStarted(hangTimeoutMs))
        return result;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(hangTimeoutMs);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString temporaryDirectory() {
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

} // namespace testsupport
