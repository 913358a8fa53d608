#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// The build folder of this test program (where CPackConfig.cmake is).
QString buildDirectory();

// Installs this build with `cmake --install` into `prefix`: only `component` when one is given,
// staged under `destdir` when one is given (as a package is built). The installer's output when
// it failed, else an empty text.
QString installBuild(const QString& prefix, const QString& component = {},
                     const QString& destdir = {});

// The environment of a desktop program run by a test: a home, caches, configuration, data,
// runtime and temporary folders of its own under `root` (made here), settings in memory, and
// the system's data folders only; PATH, the locale and the sanitizer options carried over.
// Nothing of the real user's is read or written.
QProcessEnvironment scratchDesktop(const QString& root);

} // namespace testsupport
