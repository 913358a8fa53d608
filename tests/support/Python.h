#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PythonResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `args` in `environment` (the test's own when it is empty), feeding `input`
// on stdin. The exit code is -1 when it did not start, crashed or hung: the wait only guards the
// test run against a hang.
PythonResult runProgram(const QString& program, const QStringList& args,
                        const QProcessEnvironment& environment = {}, const QByteArray& input = {});

// Runs `script` with /usr/bin/python3 (the independent reader: plistlib, Pillow, xml.etree),
// feeding `input` on stdin and passing `args` as sys.argv[1:].
PythonResult runPython(const QString& script, const QByteArray& input = {},
                       const QStringList& args = {});

// A fresh temporary directory path for one test, removed when the program ends.
QString temporaryDirectory();

} // namespace testsupport
