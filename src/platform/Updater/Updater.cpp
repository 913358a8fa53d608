/*
 * Checks an appcast feed over HTTP, running at most one check at a time, held in current_ from
 * startCheck to finishCheck. Settings live in UserDefaults; the constructor turns changes there
 * into signals, three of which reschedule the single-shot schedule_ timer. A check goes from
 * startCheck through readyRead accumulation to replyFinished, with the deadline timer or the
 * progress dialog able to abort the reply first. finishCheck then records the check date, emits
 * checkFinished, and present either opens the download page or shows a message box.
 */
#include "Updater.h"

#include <platform/AppKit/Workspace.h>
#include <platform/Foundation/Logging.h>
#include <platform/Foundation/UserDefaults.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QPushButton>
#include <QSysInfo>
#include <QUrlQuery>
#include <QWidget>

#include <algorithm>

namespace platform {

// The state of the running check; replyFinished reads the stop flags in the order cancelled,
// tooLarge, timedOut, so the first that is set decides the reported reason.
struct Updater::Check {
    bool userInitiated = false;
    QPointer<QObject> sender;
    std::optional<QUrl> url;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    bool tooLarge = false;
    // Why the request was stopped before it ended by itself.
    bool timedOut = false;
    bool cancelled = false;
};

// The pointer is never deleted, so the shared instance's destructor never runs.
Updater& Updater::shared() {
    // Made on first use and kept to the end of the program, like the standard user defaults.
    static Updater* updater = new Updater(UserDefaults::standard(), Bundle::main());
    return *updater;
}

Updater::Updater(UserDefaults& defaults, Bundle bundle, QObject* parent)
    : QObject(parent), defaults_(defaults), bundle_(std::move(bundle)),
      session_(new QNetworkAccessManager(this)), created_(QDateTime::currentDateTimeUtc()) {
    connect(&defaults_, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == automaticChecksKey)
            emit automaticallyChecksForUpdatesChanged();
        else if (key == checkIntervalKey)
            emit updateCheckIntervalChanged();
        else if (key == sendsSystemProfileKey)
            emit sendsSystemProfileChanged();
        else if (key == automaticDownloadKey)
            emit automaticallyDownloadsUpdatesChanged();
        else if (key == lastCheckDateKey)
            emit lastUpdateCheckDateChanged();
    });
    // A check ends when it runs too long, however the server sends the feed.
    deadline_.setSingleShot(true);
    // Aborting makes the reply emit finished, and replyFinished reports the timeout through the
    // flag set here.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (current_ && current_->reply) {
            current_->timedOut = true;
            current_->reply->abort();
        }
    });
    schedule_.setSingleShot(true);
    connect(&schedule_, &QTimer::timeout, this, &Updater::scheduledCheckDue);
    connect(this, &Updater::automaticallyChecksForUpdatesChanged, this, &Updater::reschedule);
    connect(this, &Updater::updateCheckIntervalChanged, this, &Updater::reschedule);
    connect(this, &Updater::lastUpdateCheckDateChanged, this, &Updater::reschedule);
    reschedule();
}

// Disconnecting keeps a still-running reply's finished signal from reaching this object after it
// is gone; progress_ is owned here and deleted directly.
Updater::~Updater() {
    if (current_ && current_->reply)
        current_->reply->disconnect(this);
    delete progress_;
}

bool Updater::automaticallyChecksForUpdates() const {
    return defaults_.boolValue(automaticChecksKey);
}

void Updater::setAutomaticallyChecksForUpdates(bool value) {
    defaults_.setBool(automaticChecksKey, value);
}

// A stored value is returned as it is; only nextScheduledCheck clamps it to the allowed range.
double Updater::updateCheckInterval() const {
    return defaults_.contains(checkIntervalKey) ? defaults_.doubleValue(checkIntervalKey)
                                                : defaultCheckInterval;
}

void Updater::setUpdateCheckInterval(double seconds) {
    defaults_.setDouble(checkIntervalKey, seconds);
}

bool Updater::sendsSystemProfile() const {
    return defaults_.boolValue(sendsSystemProfileKey);
}

void Updater::setSendsSystemProfile(bool value) {
    defaults_.setBool(sendsSystemProfileKey, value);
}

bool Updater::automaticallyDownloadsUpdates() const {
    return defaults_.boolValue(automaticDownloadKey);
}

void Updater::setAutomaticallyDownloadsUpdates(bool value) {
    defaults_.setBool(automaticDownloadKey, value);
}

// Accepts a stored QDateTime, or ISO text with milliseconds; any other type, or text that does not
// parse, gives none.
std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    const QVariant stored = defaults_.object(lastCheckDateKey);
    QDateTime date;
    if (stored.typeId() == QMetaType::QDateTime)
        date = stored.toDateTime();
    else if (stored.typeId() == QMetaType::QString)
        date = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void Updater::setDelegate(std::shared_ptr<Delegate> delegate) {
    delegate_ = std::move(delegate);
}

QString Updater::infoString(const QString& key) const {
    const Value* value = bundle_.objectForInfoDictionaryKey(key);
    return value && value->isString() ? value->toString() : QString();
}

QString Updater::applicationName() const {
    const QString name = infoString(Bundle::nameKey);
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// An address set with setFeedURL wins over the bundle's key. Text that is not a valid URL still
// comes back as an invalid QUrl, which startCheck then rejects as not a web address.
std::optional<QUrl> Updater::feedURL() const {
    if (feedURL_)
        return feedURL_;
    const QString text = infoString(Bundle::updateFeedKey);
    if (text.isEmpty())
        return std::nullopt;
    return QUrl(text, QUrl::StrictMode);
}

void Updater::setFeedURL(const QUrl& url) {
    feedURL_ = url;
}

// A delegate that answers with a string overrides both the set address and the bundle's.
std::optional<QUrl> Updater::feedURLForCheck() {
    // Kept alive for the call even when the delegate replaces itself.
    if (const std::shared_ptr<Delegate> delegate = delegate_)
        if (const std::optional<QString> text = delegate->feedURLString(*this))
            return QUrl(*text, QUrl::StrictMode);
    return feedURL();
}

void Updater::checkForUpdates(QObject* sender) {
    startCheck(true, sender);
}

void Updater::checkForUpdatesInBackground() {
    startCheck(false, nullptr);
}

namespace {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

// An HTTP status from 200 to 299.
bool isSuccess(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

} // namespace

// While a check runs, a user request joins it: the check becomes user-initiated, reports to the
// new sender and shows progress. A background request during a check is dropped.
void Updater::startCheck(bool userInitiated, QObject* sender) {
    if (current_) {
        if (userInitiated) {
            current_->userInitiated = true;
            current_->sender = sender;
            showProgress(sender);
        }
        return;
    }
    current_ = std::make_unique<Check>();
    current_->userInitiated = userInitiated;
    current_->sender = sender;
    current_->url = feedURLForCheck();

    // Failures before any request is sent go straight to finishCheck, which takes current_ back.
    if (!current_->url) {
        finishCheck({UpdateCheckResult::Kind::failed, userInitiated, std::nullopt, std::nullopt,
                     tr("The application has no update feed address.")});
        return;
    }
    QUrl url = *current_->url;
    if (!isWebAddress(url)) {
        finishCheck(
            {UpdateCheckResult::Kind::failed, userInitiated, url, std::nullopt,
             tr("The update feed address “%1” is not a web address.").arg(url.toDisplayString())});
        return;
    }
    // The profile is added as query items next to any query the feed address already has.
    if (sendsSystemProfile()) {
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("appName"), applicationName());
        query.addQueryItem(QStringLiteral("appVersion"), infoString(Bundle::versionKey));
        query.addQueryItem(QStringLiteral("osName"), QSysInfo::productType());
        query.addQueryItem(QStringLiteral("osVersion"), QSysInfo::productVersion());
        query.addQueryItem(QStringLiteral("cpuArch"), QSysInfo::currentCpuArchitecture());
        query.addQueryItem(QStringLiteral("lang"), QLocale().name());
        url.setQuery(query);
    }

    QNetworkRequest request(url);
    // Under this policy a redirect from https to http is not followed; failureReason explains that
    // error with the redirect target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    // The cache is bypassed, so every check asks the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("%1/%2").arg(applicationName(), infoString(Bundle::shortVersionKey)));
    // Certificates are verified: nothing here ignores TLS errors.
    QNetworkReply* reply = session_->get(request);
    current_->reply = reply;
    // Once the body exceeds maximumFeedSize bytes it is dropped and the reply aborted; later
    // chunks are ignored because of the tooLarge flag.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (!current_ || current_->tooLarge)
            return;
        current_->body += reply->readAll();
        if (current_->body.size() > maximumFeedSize) {
            current_->tooLarge = true;
            current_->body.clear();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    // A zero or negative timeout_ still gets a deadline of 1 ms.
    deadline_.start(std::max(timeout_, std::chrono::milliseconds(1)));
    if (userInitiated)
        showProgress(sender);
}

// The reply is always scheduled for deletion, even when no check is current any more.
void Updater::replyFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (!current_)
        return;
    Check& check = *current_;
    deadline_.stop();
    // A reply still open may hold data that arrived after the last readyRead; the size limit is
    // applied to it too.
    if (!check.tooLarge && reply->isOpen()) {
        check.body += reply->readAll();
        check.tooLarge = check.body.size() > maximumFeedSize;
    }
    // The branches that set only failureReason leave kind at its default.
    UpdateCheckResult result;
    result.userInitiated = check.userInitiated;
    result.feedURL = check.url;
    if (check.cancelled) {
        result.kind = UpdateCheckResult::Kind::cancelled;
    } else if (check.tooLarge) {
        // The limit is shown in whole megabytes, rounded down by the integer division.
        result.failureReason = tr("The update feed is larger than %1 MB.")
                                   .arg(maximumFeedSize / (qint64(1024) * 1024));
    } else if (check.timedOut) {
        result.failureReason = tr("The update server did not answer in time.");
    } else if (reply->error() != QNetworkReply::NoError || !isSuccess(*reply)) {
        result.failureReason = failureReason(*reply);
    } else {
        try {
            const Appcast appcast = Appcast::parse(check.body);
            const std::optional<AppcastItem> newest = appcast.newestItem();
            // A newest version equal to or older than the bundle's version, or an empty feed,
            // counts as up to date.
            if (newest && compareVersions(newest->version, infoString(Bundle::versionKey)) > 0) {
                result.kind = UpdateCheckResult::Kind::updateFound;
                result.update = newest;
            } else {
                result.kind = UpdateCheckResult::Kind::upToDate;
            }
        } catch (const AppcastError& error) {
            // The message is the error's description and its reason joined by a space.
            result.failureReason = error.errorDescription().value_or(QString()) + u' ' +
                                   error.failureReason().value_or(QString());
        }
    }
    finishCheck(std::move(result));
}

// Specific causes come first (too many redirects, an unfollowed redirect, a body that failed to
// decompress), then a non-2xx status, and finally the network error text.
QString Updater::failureReason(QNetworkReply& reply) const {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A relative Location header is resolved against the reply's address before it is shown.
    const QUrl target = QUrl::fromEncoded(reply.rawHeader("Location"));
    switch (reply.error()) {
    case QNetworkReply::TooManyRedirectsError:
        return tr("The update server redirected too many times.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        if (!target.isEmpty())
            return tr("The update server redirected to “%1”, which is not followed.")
                .arg(reply.url().resolved(target).toDisplayString());
        break;
    case QNetworkReply::UnknownContentError:
        // The body came compressed and did not unpack (or would unpack far too large).
        if (!reply.rawHeader("Content-Encoding").isEmpty() && isSuccess(reply))
            return tr("The update feed could not be decompressed.");
        break;
    default:
        break;
    }
    // With a reason phrase the status reads as, for example, "404 (Not Found)"; without one, just
    // the number.
    if (status.isValid() && !isSuccess(reply)) {
        const QString phrase =
            reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        return tr("The update server answered with HTTP status %1.")
            .arg(phrase.isEmpty() ? QString::number(status.toInt())
                                  : QStringLiteral("%1 (%2)").arg(status.toInt()).arg(phrase));
    }
    return tr("The update server could not be reached: %1").arg(reply.errorString());
}

// Requires a current check. current_ is emptied before checkFinished is emitted, so a receiver may
// start a new check; the old one is kept alive locally to the end. userInitiated is taken from the
// check, because a user request may have joined it after it started.
void Updater::finishCheck(UpdateCheckResult result) {
    const std::unique_ptr<Check> check = std::move(current_);
    result.userInitiated = check->userInitiated;
    closeProgress();
    // The date is recorded for every outcome, failures and cancellations included, and the change
    // to this key reschedules the next automatic check through the signal connected in the
    // constructor.
    defaults_.set(lastCheckDateKey, QDateTime::currentDateTimeUtc());
    if (result.kind == UpdateCheckResult::Kind::failed && !result.userInitiated)
        qCWarning(systemLog).noquote() << "Automatic update check failed:" << result.failureReason;
    emit checkFinished(result);
    present(result, check->sender);
}

void Updater::present(const UpdateCheckResult& result, QObject* sender) {
    using Kind = UpdateCheckResult::Kind;
    const std::optional<QUrl> page = result.update ? result.update->downloadPage() : std::nullopt;
    // With automatic downloads on, a found update with a page opens that page and no dialog is
    // shown, even after a background check.
    if (result.kind == Kind::updateFound && page && automaticallyDownloadsUpdates()) {
        Workspace::shared().open(*page);
        return;
    }
    // A cancelled check is never shown, and a background check is shown only when it finds an
    // update.
    if (result.kind == Kind::cancelled ||
        (!result.userInitiated && result.kind != Kind::updateFound))
        return;

    QWidget* parent = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(sender))
        parent = widget->window();
    // The box deletes itself when closed, so nothing here keeps it.
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(applicationName());
    const QString name = applicationName();
    const QString current = infoString(Bundle::shortVersionKey);
    switch (result.kind) {
    case Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(tr("You’re up to date!"));
        box->setInformativeText(
            tr("%1 %2 is currently the newest version available.").arg(name, current));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::cancelled: // not shown, see above
    case Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("The update check failed."));
        box->setInformativeText(result.failureReason);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::updateFound: {
        const AppcastItem& item = *result.update;
        box->setIcon(QMessageBox::Information);
        box->setText(tr("A new version of %1 is available!").arg(name));
        QString text = tr("%1 %2 is now available—you have %3. Install it with your system’s "
                          "package manager.")
                           .arg(name, item.displayVersion(), current);
        if (item.releaseNotesLink)
            text += QStringLiteral("\n\n") +
                    tr("Release notes: %1").arg(item.releaseNotesLink->toDisplayString());
        box->setInformativeText(text);
        if (page) {
            QAbstractButton* open =
                box->addButton(tr("Open Download Page"), QMessageBox::AcceptRole);
            // The box is the connection's context, so the connection goes with the box.
            connect(open, &QAbstractButton::clicked, box,
                    [url = *page, parent] { Workspace::shared().open(url, parent); });
        }
        if (item.releaseNotesLink) {
            QAbstractButton* notes = box->addButton(tr("Release Notes"), QMessageBox::ActionRole);
            connect(notes, &QAbstractButton::clicked, box, [url = *item.releaseNotesLink, parent] {
                Workspace::shared().open(url, parent);
            });
        }
        box->addButton(tr("Not Now"), QMessageBox::RejectRole);
        break;
    }
    }
    // What the user asked for waits for an answer; news of a background check does not.
    if (result.userInitiated)
        box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    else
        box->setWindowModality(Qt::NonModal);
    box->show();
}

// An existing dialog is kept only when it belongs to the same window; otherwise it is closed and a
// new one made for the new parent.
void Updater::showProgress(QObject* sender) {
    QWidget* parent = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(sender))
        parent = widget->window();
    if (progress_ && progress_->parentWidget() != parent)
        closeProgress();
    if (!progress_) {
        progress_ = new QProgressDialog(tr("Checking for updates…"), tr("Cancel"), 0, 0, parent);
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        progress_->setWindowTitle(applicationName());
        // Cancelling, or closing the window, stops the check; nothing more is shown.
        connect(progress_, &QProgressDialog::canceled, this, [this] {
            // Setting the flag before aborting lets replyFinished report a cancellation rather
            // than a network error.
            if (current_ && current_->reply) {
                current_->cancelled = true;
                current_->reply->abort();
            }
        });
        // The user may go on working while the check runs, only not in the window it came from.
        progress_->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    }
    // A dialog already on screen is brought to the front rather than shown again.
    if (progress_->isVisible()) {
        progress_->raise();
        progress_->activateWindow();
    }
    progress_->show();
}

void Updater::closeProgress() {
    if (!progress_)
        return;
    // Closing the dialog would cancel: it only goes.
    progress_->disconnect(this);
    progress_->hide();
    // Clearing progress_ lets the next showProgress make a fresh dialog.
    progress_->deleteLater();
    progress_ = nullptr;
}

// The interval is clamped to between minimumCheckInterval and 1e9 seconds. With no recorded check
// the next one is due at creation; otherwise the last check plus the interval, counting from now
// when the last date lies in the future. Either way it is never earlier than launchDelay after
// creation. Example: with an interval of 86400 s and a last check at 09:00 UTC, the next is due at
// 09:00 the following day.
std::optional<QDateTime> Updater::nextScheduledCheck() const {
    if (!automaticallyChecksForUpdates())
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double interval = std::clamp(updateCheckInterval(), minimumCheckInterval, 1e9);
    QDateTime due = created_;
    if (const std::optional<QDateTime> last = lastUpdateCheckDate())
        due = std::min(*last, now).addMSecs(qint64(interval * 1000));
    const QDateTime earliest = created_.addSecs(launchDelay.count());
    return std::max(due.toUTC(), earliest);
}

void Updater::reschedule() {
    schedule_.stop();
    const std::optional<QDateTime> next = nextScheduledCheck();
    if (!next)
        return;
    // Long waits are cut into days, so that the timer's range and a changed clock do no harm.
    constexpr qint64 day = qint64(24) * 3600 * 1000;
    // A due time in the past gives a wait of 0, so the timer fires at once; one day in
    // milliseconds, 86,400,000, fits in the int the timer takes.
    const qint64 wait = std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(*next), 0, day);
    schedule_.start(int(wait));
}

// The due time is worked out again because the timer may have ended only a cut-down day's wait, or
// the clock may have changed. If a check is already running, the background request is dropped,
// and finishCheck's new check date reschedules the timer.
void Updater::scheduledCheckDue() {
    const std::optional<QDateTime> next = nextScheduledCheck();
    if (!next)
        return;
    if (QDateTime::currentDateTimeUtc() >= *next)
        checkForUpdatesInBackground();
    else
        reschedule();
}

} // namespace platform
