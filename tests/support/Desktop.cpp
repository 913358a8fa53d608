/*
 * Gives tests two ways to run the built program: installBuild runs the configured CMake command's
 * install step on this build and reports any failure as text, and scratchDesktop makes a private
 * home and XDG folder set under a root and returns an environment pointing at it.
 */
#include "Desktop.h"

#include <QDir>
#include <QProcess>

namespace testsupport {

QString buildDirectory() {
    return QStringLiteral(VISTRELS_BINARY_DIR);
}

QString installBuild(const QString& prefix, const QString& component, const QString& destdir) {
    QStringList arguments{"--install", buildDirectory(), "--prefix", prefix};
    if (!component.isEmpty())
        arguments << "--component" << component;
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test run's own DESTDIR is dropped first, so an empty destdir installs straight into the
    // prefix.
    environment.remove("DESTDIR");
    if (!destdir.isEmpty())
        environment.insert("DESTDIR", destdir);
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(VISTRELS_CMAKE_COMMAND), arguments);
    // A long wait only guards the test run against a hang.
    if (!install.waitForFinished(600000)) {
        install.kill();
        return QStringLiteral("cmake --install did not end");
    }
    // A crash counts as a failure even when its exit code reads zero.
    if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return "cmake --install failed: " + QString::fromUtf8(install.readAllStandardError());
    return {};
}

QProcessEnvironment scratchDesktop(const QString& root) {
    QProcessEnvironment environment;
    const auto folder = [&](const char* variable, const QString& name) {
        const QString path = root + u'/' + name;
        QDir().mkpath(path);
        // Owner-only access, as XDG requires of the runtime folder, is given to every folder here
        // alike.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    };
    folder("HOME", "home");
    folder("XDG_CACHE_HOME", "home/.cache");
    folder("XDG_CONFIG_HOME", "home/.config");
    folder("XDG_DATA_HOME", "home/.local/share");
    folder("XDG_STATE_HOME", "home/.local/state");
    folder("XDG_RUNTIME_DIR", "runtime");
    folder("TMPDIR", "tmp");
    // Fixed system search paths, so nothing of the real user's XDG variables reaches the child.
    environment.insert("XDG_DATA_DIRS", "/usr/share");
    environment.insert("XDG_CONFIG_DIRS", "/etc/xdg");
    environment.insert("GSETTINGS_BACKEND", "memory");
    // The environment starts empty, so only these variables pass through from the test, and each
    // only when set there.
    for (const char* keep : {"PATH", "LANG", "LC_ALL", "LOCPATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(keep))
            environment.insert(QString::fromLatin1(keep), qEnvironmentVariable(keep));
    return environment;
}

} // namespace testsupport
