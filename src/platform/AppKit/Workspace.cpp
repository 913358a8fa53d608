/*
 * Provides a shared Workspace that lists the current user's processes and opens addresses. The
 * process list comes from a replaceable provider when one is set, otherwise from /proc. Each
 * process's name comes from comm and its launch identifier from its environment. The provider is
 * swapped and read under one mutex, so callers on other threads see either the old provider or the
 * new one. Opening an address follows the same alert path as openURL.
 */
#include "Workspace.h"

#include <platform/Foundation/Logging.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    // Files that cannot be opened give empty data, so the fields read from them stay unset.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The identifier a process was launched under: GLib and desktop launchers put the desktop
// entry's file in GIO_LAUNCHED_DESKTOP_FILE, Flatpak puts the application ID in FLATPAK_ID.
std::optional<QString> launchIdentifier(const QByteArray& environment) {
    std::optional<QString> flatpak;
    // Entries are NUL-separated NAME=value pairs. A desktop file such as
    // /usr/share/applications/org.example.Viewer.desktop gives org.example.Viewer and returns at
    // once. FLATPAK_ID is kept only as a fallback.
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE=")) {
            // 26 is the length of the GIO_LAUNCHED_DESKTOP_FILE= prefix, and 11 below is the
            // length of FLATPAK_ID=.
            QString name = QFileInfo(QString::fromUtf8(entry.mid(26))).fileName();
            if (name.endsWith(QStringLiteral(".desktop")))
                name.chop(8);
            if (!name.isEmpty())
                return name;
        } else if (entry.startsWith("FLATPAK_ID=") && entry.size() > 11) {
            flatpak = QString::fromUtf8(entry.mid(11));
        }
    }
    return flatpak;
}

} // namespace

Workspace::Workspace() = default;

Workspace& Workspace::shared() {
    static Workspace workspace;
    return workspace;
}

std::vector<RunningApplication> Workspace::runningApplications() const {
    Provider provider;
    {
        const std::lock_guard lock(providerMutex());
        // The provider is copied under the lock and called outside it, so a provider may itself
        // call setRunningApplicationsProvider without deadlocking.
        provider = provider_;
    }
    return provider ? provider() : systemRunningApplications();
}

Workspace::Provider Workspace::setRunningApplicationsProvider(Provider provider) {
    const std::lock_guard lock(providerMutex());
    // Returns the previous provider so the caller can restore it later.
    std::swap(provider, provider_);
    return provider;
}

bool Workspace::open(const QUrl& url, QWidget* alertParent) const {
    if (QDesktopServices::openUrl(url))
        return true;
    // The address as it reads when pasted, without look-alike characters.
    const QString address = url.toString(QUrl::FullyEncoded);
    qCWarning(systemLog).noquote() << "Could not open" << address;
    QWidget* parent = alertParent ? alertParent->window() : nullptr;
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(QObject::tr("The page %1 could not be opened.").arg(address));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setInformativeText(QObject::tr("No web browser or other program is set up to open it. "
                                        "Copy the address and open it in your web browser."));
    QAbstractButton* copy = box->addButton(QObject::tr("Copy Address"), QMessageBox::ActionRole);
    QObject::connect(copy, &QAbstractButton::clicked, box,
                     [address] { QGuiApplication::clipboard()->setText(address); });
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    box->show();
    return false;
}

std::vector<RunningApplication> Workspace::systemRunningApplications() {
    std::vector<RunningApplication> applications;
    const uid_t user = getuid();
    // Only folders with numeric names are processes; names such as self fail the numeric check
    // below.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const long long pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        struct stat info {};
        // The owner of /proc/<pid> is compared with the real user ID. Processes that exit between
        // the listing and stat are skipped as well.
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != user)
            continue;
        RunningApplication application;
        application.processIdentifier = pid;
        const QByteArray name = readProcFile(folder + QStringLiteral("/comm")).trimmed();
        if (!name.isEmpty())
            application.localizedName = QString::fromUtf8(name);
        application.bundleIdentifier =
            launchIdentifier(readProcFile(folder + QStringLiteral("/environ")));
        applications.push_back(std::move(application));
    }
    // Sorting by process ID makes the result independent of the directory listing order.
    std::sort(applications.begin(), applications.end(), [](const auto& a, const auto& b) {
        return a.processIdentifier < b.processIdentifier;
    });
    return applications;
}

} // namespace platform
