#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PythonResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `script` with /usr/bin/python3 (the independent reader: plistlib, Pillow, xml.etree),
// feeding `input` on stdin and passing `args` as sys.argv[1:].
PythonResult runPython(const QString& script, const QByteArray& input = {},
                       const QStringList& args = {});

// A fresh temporary directory path for one test, removed when the program ends.
QString temporaryDirectory();

} // namespace testsupport
