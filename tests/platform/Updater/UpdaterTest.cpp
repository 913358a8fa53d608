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
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::LoopbackServer;

namespace {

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
        ++asked;
        return answer;
    }
    std::optional<QString> answer;
    int asked = 0;
};

class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest() {
        server.on("/releases/appcast.xml", LoopbackServer::answer(200, appcast("12", "1.12")));
        server.on("/newer.xml", LoopbackServer::answer(200, appcast("12", "1.12")));
        server.on("/same.xml", LoopbackServer::answer(200, appcast("5", "1.5")));
        server.on("/older.xml", LoopbackServer::answer(200, appcast("4.9", "1.4.9")));
        server.on("/malformed.xml", LoopbackServer::answer(200, "<rss><channel><item>"));
        server.on("/missing.xml", LoopbackServer::answer(404, "gone"));
        server.on("/closes.xml", LoopbackServer::close());
        server.on("/silent.xml", LoopbackServer::silent());
        server.on("/huge.xml",
                  LoopbackServer::answer(200, QByteArray(qsizetype(5) * 1024 * 1024, ' ')));
        LoopbackServer::Response moved = LoopbackServer::answer(302);
        moved.extraHeaders = "Location: " + server.url("/newer.xml").toEncoded() + "\r\n";
        server.on("/moved.xml", moved);
    }
    ~UpdaterTest() override { testsupport::closeMessageBoxes(); }

    // An updater of version 1.5 (build 5) whose own feed is `feedPath` on the server.
    std::unique_ptr<Updater> makeUpdater(const QString& feedPath = "/releases/appcast.xml") {
        using testsupport::plistString;
        QList<QPair<QString, QString>> info = {
            {"CFBundleName", plistString("Vistrels")},
            {"CFBundleVersion", plistString("5")},
            {"CFBundleShortVersionString", plistString("1.5")},
        };
        if (!feedPath.isEmpty())
            info.append({"SUFeedURL", plistString(server.url(feedPath).toString())});
        auto bundle = Bundle::open(testsupport::bundleWithInfo(info));
        auto updater = std::make_unique<Updater>(defaults, *bundle);
        // The silent feed never answers: a short deadline ends its checks. Every other feed
        // keeps the default one, so a slow answer on a busy machine is not taken for silence.
        if (feedPath == "/silent.xml")
            updater->setTimeout(std::chrono::milliseconds(300));
        return updater;
    }

    UpdateCheckResult check(Updater& updater, bool userInitiated) {
        QSignalSpy finished(&updater, &Updater::checkFinished);
        if (userInitiated)
            updater.checkForUpdates(nullptr);
        else
            updater.checkForUpdatesInBackground();
        EXPECT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));
        EXPECT_FALSE(updater.isChecking());
        return finished.isEmpty() ? UpdateCheckResult{}
                                  : finished.first().first().value<UpdateCheckResult>();
    }

    LoopbackServer server;
    UserDefaults defaults{testsupport::temporaryDirectory() + QStringLiteral("/defaults.ini")};
};

TEST_F(UpdaterTest, UserCheckTellsTheOutcomeInADialog) {
    using Kind = UpdateCheckResult::Kind;
    struct Case {
        QString feed;
        Kind kind;
        QString reason; // part of the failure reason
        QString dialogText;
    };
    const QString found = QStringLiteral("A new version of Vistrels is available!");
    const QString upToDate = QStringLiteral("You’re up to date!");
    const QString failed = QStringLiteral("The update check failed.");
    const Case cases[] = {
        {"/newer.xml", Kind::updateFound, {}, found},
        {"/moved.xml", Kind::updateFound, {}, found},
        {"/same.xml", Kind::upToDate, {}, upToDate},
        {"/older.xml", Kind::upToDate, {}, upToDate},
        {"/malformed.xml", Kind::failed, "The update feed is malformed. XML error", failed},
        {"/missing.xml", Kind::failed, "HTTP status 404 (Not Found)", failed},
        {"/closes.xml", Kind::failed, "could not be reached", failed},
        {"/silent.xml", Kind::failed, "did not answer in time", failed},
        {"/huge.xml", Kind::failed, "larger than 4 MB", failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.toStdString());
        auto updater = makeUpdater(c.feed);
        QSignalSpy dateChanged(updater.get(), &Updater::lastUpdateCheckDateChanged);
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const UpdateCheckResult result = check(*updater, true);

        EXPECT_EQ(result.kind, c.kind);
        EXPECT_TRUE(result.userInitiated);
        EXPECT_TRUE(result.failureReason.contains(c.reason)) << result.failureReason.toStdString();
        // Every finished check, failed or not, is the last check.
        EXPECT_EQ(dateChanged.count(), 1);
        ASSERT_TRUE(updater->lastUpdateCheckDate());
        EXPECT_GE(*updater->lastUpdateCheckDate(), before);

        QMessageBox* box = testsupport::waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), c.dialogText);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        if (c.kind == Kind::updateFound) {
            ASSERT_TRUE(result.update);
            EXPECT_EQ(result.update->displayVersion(), QStringLiteral("1.12"));
            EXPECT_EQ(box->informativeText(),
                      QStringLiteral("Vistrels 1.12 is now available—you have 1.5. Install it "
                                     "with your system’s package manager.\n\nRelease notes: "
                                     "https://help.quillon.example/vistrels/release-notes/"));
        } else if (c.kind == Kind::failed) {
            EXPECT_EQ(box->informativeText(), result.failureReason);
        }
        testsupport::closeMessageBoxes();
    }
}

TEST_F(UpdaterTest, FoundUpdateOpensItsPagesInTheBrowser) {
    testsupport::OpenedURLs browser;
    auto updater = makeUpdater("/newer.xml");
    check(*updater, true);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    QAbstractButton* notes = testsupport::buttonWithText(*box, QStringLiteral("Release Notes"));
    ASSERT_TRUE(notes);
    notes->click();
    check(*updater, true);
    box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    QAbstractButton* open = testsupport::buttonWithText(*box, QStringLiteral("Open Download Page"));
    ASSERT_TRUE(open);
    open->click();
    EXPECT_EQ(browser.urls(),
              (QList<QUrl>{QUrl("https://help.quillon.example/vistrels/release-notes/"),
                           QUrl("https://www.quillon.example/vistrels/download")}));

    // With automatic downloads the page opens without asking.
    updater->setAutomaticallyDownloadsUpdates(true);
    check(*updater, true);
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    EXPECT_EQ(browser.urls().size(), 3);
    EXPECT_EQ(browser.urls().last(), QUrl("https://www.quillon.example/vistrels/download"));
}

TEST_F(UpdaterTest, BackgroundCheckShowsOnlyAFoundUpdateAndLogsFailures) {
    auto updater = makeUpdater("/missing.xml");
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && QByteArray(context.category) == "Vistrels")
                *sink << text;
        });
    const UpdateCheckResult failed = check(*updater, false);
    qInstallMessageHandler(previous);
    EXPECT_EQ(failed.kind, UpdateCheckResult::Kind::failed);
    EXPECT_FALSE(failed.userInitiated);
    EXPECT_TRUE(updater->lastUpdateCheckDate());
    EXPECT_EQ(warnings, QStringList{"Automatic update check failed: " + failed.failureReason});

    QTest::qWait(50);
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    updater = makeUpdater("/same.xml");
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::upToDate);
    QTest::qWait(50);
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());

    updater = makeUpdater("/newer.xml");
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::updateFound);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
}

TEST_F(UpdaterTest, UserCheckDuringABackgroundCheckJoinsIt) {
    auto updater = makeUpdater("/silent.xml");
    QSignalSpy finished(updater.get(), &Updater::checkFinished);
    updater->checkForUpdatesInBackground();
    EXPECT_TRUE(updater->isChecking());
    updater->checkForUpdates(nullptr);
    ASSERT_TRUE(finished.wait(testsupport::hangTimeoutMs));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().value<UpdateCheckResult>().userInitiated);
    EXPECT_TRUE(testsupport::waitForMessageBox());
}

TEST_F(UpdaterTest, DelegateChoosesTheFeedAtEveryCheck) {
    auto updater = makeUpdater("/same.xml");
    auto delegate = std::make_shared<FixedFeed>(server.url("/newer.xml").toString());
    updater->setDelegate(delegate);
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::updateFound);
    delegate->answer = server.url("/older.xml").toString();
    EXPECT_EQ(check(*updater, false).kind, UpdateCheckResult::Kind::upToDate);
    // No answer: the updater's own feed, set or from the information dictionary.
    delegate->answer.reset();
    EXPECT_EQ(check(*updater, false).feedURL, server.url("/same.xml"));
    updater->setFeedURL(server.url("/missing.xml"));
    EXPECT_EQ(check(*updater, false).feedURL, server.url("/missing.xml"));
    EXPECT_EQ(delegate->asked, 4);

    QStringList paths;
    for (const auto& request : server.requests())
        paths << QString::fromLatin1(request.target);
    EXPECT_EQ(paths, (QStringList{"/newer.xml", "/older.xml", "/same.xml", "/missing.xml"}));
}

TEST_F(UpdaterTest, FeedAddressesThatCannotBeAsked) {
    auto updater = makeUpdater(QString());
    UpdateCheckResult result = check(*updater, false);
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
    EXPECT_EQ(result.failureReason, QStringLiteral("The application has no update feed address."));

    updater->setDelegate(std::make_shared<FixedFeed>(QStringLiteral("file:///etc/passwd")));
    result = check(*updater, false);
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
    EXPECT_EQ(result.failureReason,
              QStringLiteral("The update feed address “file:///etc/passwd” is not a web address."));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterTest, SystemProfileGoesAlongOnlyWhenAllowed) {
    auto updater = makeUpdater("/same.xml?channel=x");
    check(*updater, false);
    updater->setSendsSystemProfile(true);
    check(*updater, false);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].query, QByteArray("channel=x"));
    const QUrlQuery profile(QString::fromLatin1(server.requests()[1].query));
    EXPECT_EQ(profile.queryItemValue("channel"), QStringLiteral("x"));
    EXPECT_EQ(profile.queryItemValue("appName"), QStringLiteral("Vistrels"));
    EXPECT_EQ(profile.queryItemValue("appVersion"), QStringLiteral("5"));
    for (const char* key : {"osName", "osVersion", "cpuArch", "lang"})
        EXPECT_TRUE(profile.hasQueryItem(QString::fromLatin1(key))) << key;
}

TEST_F(UpdaterTest, SettingsAreStoredAndSignalled) {
    auto updater = makeUpdater();
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    EXPECT_EQ(updater->updateCheckInterval(), 86400);
    EXPECT_FALSE(updater->sendsSystemProfile());
    EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
    EXPECT_FALSE(updater->lastUpdateCheckDate());

    QSignalSpy checks(updater.get(), &Updater::automaticallyChecksForUpdatesChanged);
    QSignalSpy interval(updater.get(), &Updater::updateCheckIntervalChanged);
    QSignalSpy profile(updater.get(), &Updater::sendsSystemProfileChanged);
    QSignalSpy download(updater.get(), &Updater::automaticallyDownloadsUpdatesChanged);
    updater->setAutomaticallyChecksForUpdates(true);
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
    const QDateTime made = QDateTime::currentDateTimeUtc();
    auto updater = makeUpdater();
    EXPECT_FALSE(updater->nextScheduledCheck());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    updater->setAutomaticallyChecksForUpdates(true);
    // Never checked: ten seconds after the start, not at once.
    ASSERT_TRUE(updater->nextScheduledCheck());
    EXPECT_GE(*updater->nextScheduledCheck(), made.addSecs(10));
    EXPECT_LE(*updater->nextScheduledCheck(), now.addSecs(10));

    const QDateTime last = now.addSecs(-600);
    defaults.set(Updater::lastCheckDateKey, last);
    updater->setUpdateCheckInterval(3600);
    EXPECT_EQ(*updater->nextScheduledCheck(), last.addSecs(3600));
    // An interval below an hour counts as an hour; a check long overdue comes soon after start.
    updater->setUpdateCheckInterval(5);
    EXPECT_EQ(*updater->nextScheduledCheck(), last.addSecs(3600));
    defaults.set(Updater::lastCheckDateKey, now.addDays(-30));
    EXPECT_LE(*updater->nextScheduledCheck(), now.addSecs(10));
    // A last check in the future (a clock set back) does not put the next one off.
    defaults.set(Updater::lastCheckDateKey, now.addDays(30));
    EXPECT_LE(*updater->nextScheduledCheck(), QDateTime::currentDateTimeUtc().addSecs(3600));

    updater->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater->nextScheduledCheck());
}

} // namespace
