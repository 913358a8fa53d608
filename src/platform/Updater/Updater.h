#pragma once

#include "Appcast.h"

#include <platform/Foundation/Bundle.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QProgressDialog;

namespace platform {

class UserDefaults;

// How one update check ended.
struct UpdateCheckResult {
    // A cancelled check is one the user stopped while it ran.
    enum class Kind { upToDate, updateFound, failed, cancelled };
    Kind kind = Kind::failed;
    bool userInitiated = false;
    // The address the feed was asked for (none when there was no address to ask).
    std::optional<QUrl> feedURL;
    // The newest release, when it is newer than this program.
    std::optional<AppcastItem> update;
    // Why the check failed.
    QString failureReason;
};

// The program's software updater: checks an appcast feed for a newer release and tells the user.
// It never downloads or runs anything: on Linux updates come through the package manager, so a
// found update is shown with a link to its download page.
//
// Its settings live in the user defaults; every change of one, by the user or by the updater
// itself (the date of a finished check), emits that setting's signal. While automatic checks
// are on, it checks in the background once per interval and reports only a found update.
class Updater : public QObject {
    Q_OBJECT
public:
    // Answers the updater's questions for one check.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The feed address of this check, or none for the updater's own feed. Asked at every check.
        virtual std::optional<QString> feedURLString(Updater& updater) = 0;
    };

    // Keys of the settings in the user defaults.
    static inline const QString automaticChecksKey = QStringLiteral("SUEnableAutomaticChecks");
    static inline const QString checkIntervalKey = QStringLiteral("SUScheduledCheckInterval");
    static inline const QString sendsSystemProfileKey = QStringLiteral("SUSendProfileInfo");
    static inline const QString automaticDownloadKey = QStringLiteral("SUAutomaticallyUpdate");
    static inline const QString lastCheckDateKey = QStringLiteral("SULastCheckTime");

    static constexpr double defaultCheckInterval = 86400;
    // Automatic checks never come more often than this, whatever the stored interval says.
    static constexpr double minimumCheckInterval = 3600;
    // Nor sooner than this after the updater was made, so that starting the program stays quick.
    static constexpr std::chrono::seconds launchDelay{10};
    static constexpr std::chrono::seconds defaultTimeout{30};
    // A feed larger than this is not read.
    static constexpr qint64 maximumFeedSize = qint64(4) * 1024 * 1024;
    // Redirects a check follows, to web addresses that are no less safe.
    static constexpr int maximumRedirects = 5;

    // The program's one updater: the main bundle's feed and the standard user defaults.
    static Updater& shared();

    // An updater of its own, on the given settings and bundle (the information dictionary gives
    // the feed address, the program's name and version).
    Updater(UserDefaults& defaults, Bundle bundle, QObject* parent = nullptr);
    ~Updater() override;

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);
    // Seconds between automatic checks.
    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);
    // Whether a check sends anonymous facts about the system (program version, system, processor
    // architecture, language) along as query items of the feed address.
    bool sendsSystemProfile() const;
    void setSendsSystemProfile(bool value);
    // Whether a found update's download page opens without asking first.
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool value);
    // When the last check finished, successful or not; none before the first.
    std::optional<QDateTime> lastUpdateCheckDate() const;

    // The delegate, kept until another replaces it.
    Delegate* delegate() const { return delegate_.get(); }
    void setDelegate(std::shared_ptr<Delegate> delegate);

    // The updater's own feed: the one set here, else the information dictionary's.
    std::optional<QUrl> feedURL() const;
    void setFeedURL(const QUrl& url);
    // The address the next check asks: the delegate's answer, else feedURL().
    std::optional<QUrl> feedURLForCheck();

    // A check the user asked for: while it runs a window says so and lets the user cancel it,
    // then its result is shown in a dialog (on the window of `sender` when it is a widget). A
    // check that is already running is taken as the user's.
    void checkForUpdates(QObject* sender);
    // A check of its own: only a found update is shown, failures are logged.
    void checkForUpdatesInBackground();
    bool isChecking() const { return current_ != nullptr; }

    // When the next automatic check is due; none while automatic checks are off.
    std::optional<QDateTime> nextScheduledCheck() const;

    // How long a check may take, from asking the server to the feed's last byte, whatever the
    // server does.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

signals:
    void automaticallyChecksForUpdatesChanged();
    void updateCheckIntervalChanged();
    void sendsSystemProfileChanged();
    void automaticallyDownloadsUpdatesChanged();
    void lastUpdateCheckDateChanged();
    // After the last check date is set and before the result is shown.
    void checkFinished(const platform::UpdateCheckResult& result);

private:
    struct Check;
    void startCheck(bool userInitiated, QObject* sender);
    void finishCheck(UpdateCheckResult result);
    void replyFinished(QNetworkReply* reply);
    QString failureReason(QNetworkReply& reply) const;
    void showProgress(QObject* sender);
    void closeProgress();
    void present(const UpdateCheckResult& result, QObject* sender);
    void reschedule();
    void scheduledCheckDue();
    QString applicationName() const;
    QString infoString(const QString& key) const;

    UserDefaults& defaults_;
    Bundle bundle_;
    std::shared_ptr<Delegate> delegate_;
    std::optional<QUrl> feedURL_;
    QNetworkAccessManager* session_;
    std::unique_ptr<Check> current_;
    std::chrono::milliseconds timeout_ = defaultTimeout;
    QDateTime created_;
    QTimer schedule_;
    QTimer deadline_;
    QPointer<QProgressDialog> progress_;
};

} // namespace platform
