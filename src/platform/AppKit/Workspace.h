#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

// An application that runs for this user.
struct RunningApplication {
    // The application's identifier in reverse-DNS form, when it has one. On Linux this is the
    // desktop-entry identifier the application was launched under ("org.gnome.Nautilus") or
    // its Flatpak application ID.
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    long long processIdentifier = -1;
};

// The shared workspace: the running applications, read afresh at every call from a
// replaceable provider (the system's by default).
class Workspace {
public:
    using Provider = std::function<std::vector<RunningApplication>()>;

    static Workspace& shared();

    std::vector<RunningApplication> runningApplications() const;

    // Opens the address in the program the desktop has for it: a web page in the default web
    // browser. When nothing opens it, an alert (window-modal on `alertParent`'s window, else
    // application-modal; the call does not wait for it) names the address, selectable and with a
    // button that copies it, and the result is false.
    bool open(const QUrl& url, QWidget* alertParent = nullptr) const;

    // Installs a provider (an empty one installs the system's again); returns the one it
    // replaces.
    Provider setRunningApplicationsProvider(Provider provider);

    // The system's list: every process of this user, in process-ID order, named by its
    // command name, with the identifier it was launched under when it has one.
    static std::vector<RunningApplication> systemRunningApplications();

private:
    Workspace();
    Provider provider_;
};

} // namespace platform
