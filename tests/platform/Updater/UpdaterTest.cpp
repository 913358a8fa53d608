/*
 * Runs the Updater against a local LoopbackServer, with routes for every kind of feed answer.
 * makeUpdater builds an application of build 5 (version 1.5) from an information dictionary and
 * points its feed at a server path, and check starts a user or background check and waits for
 * checkFinished. The tests cover what the user sees (progress window, result box, browser pages,
 * alerts) and what a background check shows or logs. They also cover redirects and size limits,
 * cancelling, delegate-chosen feeds, the system profile, stored settings and the schedule of
 * automatic checks.
 */
#include "HangTimeout.h"
#include "InfoPlist.h"
#include "LoopbackServer.h"
#include "MessageBoxes.h"
#include "OpenedURLs.h"
#include "Python.h"

#include <platform/Foundation/UserDefaults.h>
#include <platform/Updater/Updater.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::LoopbackServer;

namespace {

// Builds a one-item feed whose enclosure carries the build version and the short version shown to
// the user, along with fixed release notes and download page addresses.
QByteArray appcast(const QByteArray& version, const QByteArray& shortVersion) {
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
           "<title>Vistrels</title><item><title>Vistrels " +
           shortVersion +
           "</title><link>https://www.quillon.example/vistrels/download</link>"
           "<sparkle:releaseNotesLink>https://help.quillon.example/vistrels/release-notes/"
           "</sparkle:releaseNotesLink><enclosure url=\"https://www.quillon.example/v.zip\" "
           "sparkle:version=\"" +
           version + "\" sparkle:shortVersionString=\"" + shortVersion +
           "\"/></item></channel></rss>";
}

// Answers with a fixed feed address, counting how often it was asked.
class FixedFeed : public Updater::Delegate {
public:
    explicit FixedFeed(std::optional<QString> answer) : answer(std::move(answer)) {}
    std::optional<QString> feedURLString(Updater&) override {
        // Counts the questions, so a test can show the delegate is asked at every check, even when
        // it has no answer.
        ++asked;
        return answer;
    }
    std::optional<QString> answer;
    int asked = 0;
};

class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest() {
        // Build 12 is newer than the updater's own build 5.
        server.on("/releases/appcast.xml", LoopbackServer::answer(200, appcast("12", "1.12")));
        server.on("/newer.xml", LoopbackServer::answer(200, appcast("12", "1.12")));
        server.on("/same.xml", LoopbackServer::answer(200, appcast("5", "1.5")));
        // Build 4.9 is older than 5 under version comparison.
        server.on("/older.xml", LoopbackServer::answer(200, appcast("4.9", "1.4.9")));
        // An unclosed feed, which fails as an XML error.
        server.on("/malformed.xml", LoopbackServer::answer(200, "<rss><channel><item>"));
        server.on("/missing.xml", LoopbackServer::answer(404, "gone"));
        // The server drops the connection without answering.
        server.on("/closes.xml", LoopbackServer::close());
        // The server never answers, so only the deadline can end the check.
        server.on("/silent.xml", LoopbackServer::silent());
        // 5 MB, above the updater's 4 MB feed limit.
        server.on("/huge.xml",
                  LoopbackServer::answer(200, QByteArray(qsizetype(5) * 1024 * 1024, ' ')));
        // A body with no end, which the same limit has to stop.
        server.on("/endless.xml", LoopbackServer::endless(200));
        // The feed, one byte every 50 ms: half a minute for the whole of it.
        server.on("/trickle.xml",
                  LoopbackServer::trickled(LoopbackServer::answer(200, appcast("12", "1.12")),
                                           std::chrono::milliseconds(50)));
        // 32 MB of zeros in a few kilobytes.
        server.on("/bomb.xml",
                  LoopbackServer::gzipped(200, QByteArray(qsizetype(32) * 1024 * 1024, '\0')));
        // A gzip-packed feed, which the updater must unpack to read.
        server.on("/packed.xml", LoopbackServer::gzipped(200, appcast("12", "1.12")));
        // An absolute redirect, leading to the newer feed.
        server.on("/moved.xml", LoopbackServer::redirect(server.url("/newer.xml").toEncoded()));
        // Two hops, then the feed.
        server.on("/hop.xml", LoopbackServer::redirect("/moved.xml", 301));
        // Redirects to itself, to test the limit on redirects.
        server.on("/loop.xml", LoopbackServer::redirect("/loop.xml"));
        // A redirect to a non-web scheme, which the updater refuses to follow.
        server.on("/to-file.xml", LoopbackServer::redirect("file:///etc/passwd"));
    }
    // Closes boxes left by a test, so they cannot be mistaken for the next test's boxes.
    ~UpdaterTest() override { testsupport::closeMessageBoxes(); }

    // An updater of version 1.5 (build 5) whose own feed is `feedPath` on the server. Checks
    // that must end at their deadline get a short one, against servers far slower than that.
    std::unique_ptr<Updater>
    makeUpdater(const QString& feedPath = "/releases/appcast.xml",
                std::chrono::milliseconds timeout = Updater::defaultTimeout) {
        using testsupport::plistString;
        QList<QPair<QString, QString>> info = {
            {"CFBundleName", plistString("Vistrels")},
            {"CFBundleVersion", plistString("5")},
            {"CFBundleShortVersionString", plistString("1.5")},
        };
        // An empty path leaves SUFeedURL out entirely, so the application has no feed address of
        // its own.
        if (!feedPath.isEmpty())
            info.append({"SUFeedURL", plistString(server.url(feedPath).toString())});
        auto bundle = Bundle::open(testsupport::bundleWithInfo(info));
        // Every updater a test makes shares the fixture's defaults, so settings and the last check
        // date carry over between them.
        auto updater = std::make_unique<Updater>(defaults, *bundle);
        updater->setTimeout(timeout);
        return updater;
    }

    UpdateCheckResult check(Updater& updater, bool userInitiated) {
        QSignalSpy finished(&updater, &Updater::checkFinished);
        if (userInitiated)
            updater.checkForUpdates(nullptr);
        else
            updater.checkForUpdatesInBackground();
        // finished.count() > 0 covers a check that ended before wait was called, such as one that
        // fails without asking the server.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));
        EXPECT_FALSE(updater.isChecking());
        // If the check never finished, a default result is returned, so the assertions after the
        // call still run.
        return finished.isEmpty() ? UpdateCheckResult{}
                                  : finished.first().first().value<UpdateCheckResult>();
    }

    LoopbackServer server;
    UserDefaults defaults{testsupport::temporaryDirectory() + QStringLiteral("/defaults.ini")};
};

// The progress window of a check the user asked for, when one is on screen.
QProgressDialog* visibleProgress() {
    // Scans the top-level widgets for a QProgressDialog that is visible, since a hidden one may
    // still exist.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(widget);
            progress && progress->isVisible())
            return progress;
    return nullptr;
}

// 300 ms is far below the half minute the trickled feed takes and the silent route's endless wait.
constexpr std::chrono::milliseconds shortDeadline{300};

TEST_F(UpdaterTest, UserCheckTellsTheOutcomeInADialog) {
    using Kind = UpdateCheckResult::Kind;
    struct Case {
        QString feed;
        Kind kind;
        QString reason; // part of the failure reason
        std::chrono::milliseconds timeout = Updater::defaultTimeout;
    };
    const Case cases[] = {
        {"/newer.xml", Kind::updateFound, {}},
        {"/moved.xml", Kind::updateFound, {}},
        {"/hop.xml", Kind::updateFound, {}},
        {"/packed.xml", Kind::updateFound, {}},
        {"/same.xml", Kind::upToDate, {}},
        {"/older.xml", Kind::upToDate, {}},
        {"/malformed.xml", Kind::failed, "The update feed is malformed. XML error"},
        {"/missing.xml", Kind::failed,
         "The update server answered with HTTP status 404 (Not Found)."},
        {"/closes.xml", Kind::failed, "The update server could not be reached: "},
        {"/huge.xml", Kind::failed, "The update feed is larger than 4 MB."},
        {"/endless.xml", Kind::failed, "The update feed is larger than 4 MB."},
        {"/bomb.xml", Kind::failed, "The update feed could not be decompressed."},
        {"/loop.xml", Kind::failed, "The update server redirected too many times."},
        {"/to-file.xml", Kind::failed,
         "The update server redirected to “file:///etc/passwd”, which is not followed."},
        {"/silent.xml", Kind::failed, "The update server did not answer in time.", shortDeadline},
        {"/trickle.xml", Kind::failed, "The update server did not answer in time.", shortDeadline},
    };
    const QString found = QStringLiteral("A new version of Vistrels is available!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.toStdString());
        auto updater = makeUpdater(c.feed, c.timeout);
        QSignalSpy dateChanged(updater.get(), &Updater::lastUpdateCheckDateChanged);
        // One second of slack below the start time for the date comparison further down.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const UpdateCheckResult result = check(*updater, true);

        EXPECT_EQ(result.kind, c.kind);
        EXPECT_TRUE(result.userInitiated);
        EXPECT_TRUE(result.failureReason.startsWith(c.reason))
            << result.failureReason.toStdString();
        // Every finished check, failed or not, is the last check.
        EXPECT_EQ(dateChanged.count(), 1);
        ASSERT_TRUE(updater->lastUpdateCheckDate());
        EXPECT_GE(*updater->lastUpdateCheckDate(), before);

        QMessageBox* box = testsupport::waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_FALSE(visibleProgress());
        // Boxes for checks the user asked for block the whole application. The background case
        // further down checks for NonModal instead.
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        if (c.kind == Kind::updateFound) {
            EXPECT_EQ(box->text(), found);
            ASSERT_TRUE(result.update);
            EXPECT_EQ(result.update->displayVersion(), QStringLiteral("1.12"));
            // The box compares the short versions 1.12 and 1.5, and the release notes address is
            // added at the end.
            EXPECT_EQ(box->informativeText(),
                      QStringLiteral("Vistrels 1.12 is now available—you have 1.5. Install it "
                                     "with your system’s package manager.\n\nRelease notes: "
                                     "https://help.quillon.example/vistrels/release-notes/"));
        } else if (c.kind == Kind::upToDate) {
            EXPECT_EQ(box->text(), QStringLiteral("You’re up to date!"));
        } else {
            EXPECT_EQ(box->text(), QStringLiteral("The update check failed."));
            EXPECT_EQ(box->informativeText(), result.failureReason);
        }
        // Closed before the next case, so that waitForMessageBox finds the next case's box and not
        // this one.
        testsupport::closeMessageBoxes();
    }
    // The loop was followed up to the limit and no further. Qt's HTTP layer may send a request
    // once more when the server closed a kept-alive connection under it, so a hop can count twice.
    qsizetype loops = 0;
    for (const auto& request : server.requests())
        loops += request.path == "/loop.xml";
    // One request for the first ask plus one per redirect followed, up to
    // Updater::maximumRedirects.
    EXPECT_GE(loops, 1 + Updater::maximumRedirects);
    EXPECT_LE(loops, 2 * (1 + Updater::maximumRedirects));
}

TEST_F(UpdaterTest, FoundUpdateOpensItsPagesInTheBrowser) {
    testsupport::OpenedURLs browser;
    auto updater = makeUpdater("/newer.xml");
    check(*updater, true);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    QAbstractButton* notes = testsupport::buttonWithText(*box, QStringLiteral("Release Notes"));
    ASSERT_TRUE(notes);
    // Release Notes opens its page in the browser. A second check then brings up a new box for the
    // other button.
    notes->click();
    check(*updater, true);
    box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    QAbstractButton* open = testsupport::buttonWithText(*box, QStringLiteral("Open Download Page"));
    ASSERT_TRUE(open);
    open->click();
    // Both pages, in the order the buttons were clicked.
    EXPECT_EQ(browser.urls(),
              (QList<QUrl>{QUrl("https://help.quillon.example/vistrels/release-notes/"),
                           QUrl("https://www.quillon.example/vistrels/download")}));

    // With automatic downloads the page opens without asking.
    updater->setAutomaticallyDownloadsUpdates(true);
    check(*updater, true);
    // Lets any queued box appear. None does, since the page opened without asking.
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    EXPECT_EQ(browser.urls().size(), 3);
    EXPECT_EQ(browser.urls().last(), QUrl("https://www.quillon.example/vistrels/download"));
}

// Without a browser (the test platform has none), the page that did not open is named.
TEST_F(UpdaterTest, ADownloadPageThatCannotOpenIsNamedInAnAlert) {
    const QString page = QStringLiteral("https://www.quillon.example/vistrels/download");
    auto updater = makeUpdater("/newer.xml");
    check(*updater, true);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    QAbstractButton* open = testsupport::buttonWithText(*box, QStringLiteral("Open Download Page"));
    ASSERT_TRUE(open);
    open->click();
    // Lets the failed opening raise its alert before the test waits for it.
    QApplication::processEvents();
    QMessageBox* alert = testsupport::waitForMessageBox();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(page)) << alert->text().toStdString();
    testsupport::closeMessageBoxes();

    // Also when it was to open without asking.
    updater->setAutomaticallyDownloadsUpdates(true);
    check(*updater, true);
    alert = testsupport::waitForMessageBox();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(page)) << alert->text().toStdString();
    testsupport::closeMessageBoxes();
}

TEST_F(UpdaterTest, BackgroundCheckShowsOnlyAFoundUpdateAndLogsFailures) {
    auto updater = makeUpdater("/missing.xml");
    QStringList warnings;
    // The handler is a lambda with no captures, so it can be passed as a function pointer; a
    // static pointer is how it reaches the local list.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Keeps only warnings in the updater's category, so unrelated Qt warnings do not break
            // the exact comparison below.
            if (type == QtWarningMsg && QByteArray(context.category) == "Vistrels")
                *sink << text;
        });
    const UpdateCheckResult failed = check(*updater, false);
    // The old handler is restored right after the check, before any assertion can leave the test.
    qInstallMessageHandler(previous);
    EXPECT_EQ(failed.kind, UpdateCheckResult::Kind::failed);
    EXPECT_FALSE(failed.userInitiated);
    EXPECT_TRUE(updater->lastUpdateCheckDate());
    // A failed background check logs exactly one warning, with its failure reason.
    EXPECT_EQ(warnings, QStringList{"Automatic update check failed: " + failed.failureReason});

    // Lets any late box appear, to show that neither the failure nor the up-to-date result opened
    // one.
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    updater = makeUpdater("/same.xml");
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::upToDate);
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());

    updater = makeUpdater("/newer.xml");
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::updateFound);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    // A box from a background check does not block the application.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    // Only the found update's: a box the earlier checks showed late would be here by now.
    EXPECT_EQ(testsupport::visibleMessageBoxes().size(), 1);
}

TEST_F(UpdaterTest, UserCheckDuringABackgroundCheckShowsItRunningAndItsResult) {
    // A failure, which a check in the background would only log.
    auto updater = makeUpdater("/missing.xml");
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    updater->checkForUpdatesInBackground();
    EXPECT_TRUE(updater->isChecking());
    // A background check shows no progress window until the user asks.
    EXPECT_FALSE(visibleProgress());
    // Asking during the running background check takes it over instead of starting another one.
    updater->checkForUpdates(nullptr);
    QProgressDialog* progress = visibleProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Checking for updates…"));
    // Asking once more shows the same window and asks the server nothing new.
    updater->checkForUpdates(nullptr);
    EXPECT_EQ(visibleProgress(), progress);

    ASSERT_TRUE(finished.wait(testsupport::hangTimeoutMs));
    // The user's ask and the repeated ask both joined the one background request.
    EXPECT_EQ(server.requests().size(), 1);
    // One finish signal, marked as user-initiated because the user joined the check.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().value<UpdateCheckResult>().userInitiated);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("The update server answered with HTTP status 404 (Not Found)."));
    EXPECT_FALSE(visibleProgress());
}

TEST_F(UpdaterTest, CancellingACheckStopsItAndShowsNothing) {
    auto updater = makeUpdater("/silent.xml");
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    updater->checkForUpdates(nullptr);
    // Waits until the request has reached the server, so the cancel stops a request that is
    // actually under way.
    ASSERT_TRUE(server.waitForRequests(1));
    QProgressDialog* progress = visibleProgress();
    ASSERT_TRUE(progress);
    // The first QPushButton in the progress window is expected to be Cancel, as the next check
    // confirms.
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();

    ASSERT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));
    EXPECT_EQ(finished.first().first().value<UpdateCheckResult>().kind,
              UpdateCheckResult::Kind::cancelled);
    EXPECT_FALSE(updater->isChecking());
    // A cancelled check still counts as the last check.
    EXPECT_TRUE(updater->lastUpdateCheckDate());
    QApplication::processEvents();
    EXPECT_FALSE(visibleProgress());
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());

    // The next check runs as usual; its box is the only one, so the cancelled check showed none
    // later either.
    updater->setFeedURL(server.url("/same.xml"));
    EXPECT_EQ(check(*updater, true).kind, UpdateCheckResult::Kind::upToDate);
    ASSERT_TRUE(testsupport::waitForMessageBox());
    EXPECT_EQ(testsupport::visibleMessageBoxes().size(), 1);
}

TEST_F(UpdaterTest, DelegateChoosesTheFeedAtEveryCheck) {
    auto updater = makeUpdater("/same.xml");
    // A shared pointer, so the test can change the answer while the updater holds the delegate.
    auto delegate = std::make_shared<FixedFeed>(server.url("/newer.xml").toString());
    updater->setDelegate(delegate);
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::updateFound);
    delegate->answer = server.url("/older.xml").toString();
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::upToDate);
    // No answer: the updater's own feed, set or from the information dictionary.
    delegate->answer.reset();
    // With no answer from the delegate, the check uses the address from the information
    // dictionary.
    EXPECT_EQ(check(*updater, false).feedURL, server.url("/same.xml"));
    updater->setFeedURL(server.url("/missing.xml"));
    EXPECT_EQ(check(*updater, false).feedURL, server.url("/missing.xml"));
    // Four checks, four questions: the delegate is asked each time, even when its answer is then
    // left unused.
    EXPECT_EQ(delegate->asked, 4);

    QStringList paths;
    for (const auto& request : server.requests())
        paths << QString::fromLatin1(request.target);
    // Each request target matches the feed chosen for that check, in order.
    EXPECT_EQ(paths, (QStringList{"/newer.xml", "/older.xml", "/same.xml", "/missing.xml"}));
}

TEST_F(UpdaterTest, FeedAddressesThatCannotBeAsked) {
    // An empty path leaves the application with no feed address.
    auto updater = makeUpdater(QString());
    UpdateCheckResult result = check(*updater, false);
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
    EXPECT_EQ(result.failureReason, QStringLiteral("The application has no update feed address."));

    // A delegate answer that is not a web address fails the check before any request is made.
    updater->setDelegate(std::make_shared<FixedFeed>(QStringLiteral("file:///etc/passwd")));
    result = check(*updater, false);
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
    EXPECT_EQ(result.failureReason,
              QStringLiteral("The update feed address “file:///etc/passwd” is not a web address."));
    // Neither check reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterTest, SystemProfileGoesAlongOnlyWhenAllowed) {
    // The feed address already has a query, which the system profile must extend and not replace.
    auto updater = makeUpdater("/same.xml?channel=x");
    check(*updater, false);
    updater->setSendsSystemProfile(true);
    check(*updater, false);
    ASSERT_EQ(server.requests().size(), 2);
    // Without permission, only the address's own query goes out.
    EXPECT_EQ(server.requests()[0].query, QByteArray("channel=x"));
    const QUrlQuery profile(QString::fromLatin1(server.requests()[1].query));
    EXPECT_EQ(profile.queryItemValue("channel"), QStringLiteral("x"));
    EXPECT_EQ(profile.queryItemValue("appName"), QStringLiteral("Vistrels"));
    // appVersion is the build number 5, not the short version 1.5.
    EXPECT_EQ(profile.queryItemValue("appVersion"), QStringLiteral("5"));
    for (const char* key : {"osName", "osVersion", "cpuArch", "lang"})
        EXPECT_TRUE(profile.hasQueryItem(QString::fromLatin1(key))) << key;
}

TEST_F(UpdaterTest, SettingsAreStoredAndSignalled) {
    auto updater = makeUpdater();
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    // 86400 seconds is one day.
    EXPECT_EQ(updater->updateCheckInterval(), 86400);
    EXPECT_FALSE(updater->sendsSystemProfile());
    EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
    EXPECT_FALSE(updater->lastUpdateCheckDate());

    QSignalSpy checks(updater.get(), &Updater::automaticallyChecksForUpdatesChanged);
    QSignalSpy interval(updater.get(), &Updater::updateCheckIntervalChanged);
    QSignalSpy profile(updater.get(), &Updater::sendsSystemProfileChanged);
    QSignalSpy download(updater.get(), &Updater::automaticallyDownloadsUpdatesChanged);
    updater->setAutomaticallyChecksForUpdates(true);
    // 604800 seconds is one week.
    updater->setUpdateCheckInterval(604800);
    updater->setSendsSystemProfile(true);
    // A change made behind the updater's back is seen too.
    defaults.setBool(Updater::automaticDownloadKey, true);
    EXPECT_EQ(checks.count(), 1);
    EXPECT_EQ(interval.count(), 1);
    EXPECT_EQ(profile.count(), 1);
    EXPECT_EQ(download.count(), 1);

    // Another updater on the same settings reads them back.
    auto again = makeUpdater();
    EXPECT_TRUE(again->automaticallyChecksForUpdates());
    EXPECT_EQ(again->updateCheckInterval(), 604800);
    EXPECT_TRUE(again->sendsSystemProfile());
    EXPECT_TRUE(again->automaticallyDownloadsUpdates());
}

TEST_F(UpdaterTest, AutomaticChecksAreScheduledFromTheLastCheck) {
    // Taken before the updater exists, as the lower bound for its first scheduled check.
    const QDateTime made = QDateTime::currentDateTimeUtc();
    auto updater = makeUpdater();
    // Nothing is scheduled while automatic checks are off.
    EXPECT_FALSE(updater->nextScheduledCheck());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    updater->setAutomaticallyChecksForUpdates(true);
    // Never checked: ten seconds after the start, not at once.
    ASSERT_TRUE(updater->nextScheduledCheck());
    // The first check falls 10 seconds after the updater started, somewhere between made + 10 and
    // now + 10.
    EXPECT_GE(*updater->nextScheduledCheck(), made.addSecs(10));
    EXPECT_LE(*updater->nextScheduledCheck(), now.addSecs(10));

    const QDateTime last = now.addSecs(-600);
    // The last check was 600 seconds ago, so with a 3600-second interval the next one is due 3000
    // seconds from now.
    defaults.set(Updater::lastCheckDateKey, last);
    updater->setUpdateCheckInterval(3600);
    EXPECT_EQ(*updater->nextScheduledCheck(), last.addSecs(3600));
    // An interval below an hour counts as an hour; a check long overdue comes soon after start.
    updater->setUpdateCheckInterval(5);
    // An interval of 5 seconds counts as 3600, so the result is unchanged from the line above.
    EXPECT_EQ(*updater->nextScheduledCheck(), last.addSecs(3600));
    defaults.set(Updater::lastCheckDateKey, now.addDays(-30));
    // Thirty days overdue: the next check comes at most 10 seconds from now.
    EXPECT_LE(*updater->nextScheduledCheck(), now.addSecs(10));
    // A last check in the future (a clock set back) does not put the next one off.
    defaults.set(Updater::lastCheckDateKey, now.addDays(30));
    // A last check 30 days ahead is not trusted: the next check comes within one interval of now
    // instead.
    EXPECT_LE(*updater->nextScheduledCheck(), QDateTime::currentDateTimeUtc().addSecs(3600));

    updater->setAutomaticallyChecksForUpdates(false);
    // Turning automatic checks off removes the schedule again.
    EXPECT_FALSE(updater->nextScheduledCheck());
}

} // namespace
