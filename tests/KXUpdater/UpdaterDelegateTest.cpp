/*
 * Checks UpdaterDelegate. On construction it reads the bundle's update channel and registers a
 * default for the include-betas choice. While betas are included, it answers the updater with the
 * feed URL after swapping the releases segment for betas. Each case uses a fresh defaults file
 * through Defaults and a bundle whose Info dictionary is built from key and property-list value
 * pairs. The last test runs a real updater against a loopback server to show the choice is read
 * again at each check.
 */
#include "HangTimeout.h"
#include "InfoPlist.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "Python.h"

#include <KXUpdater/KXIncludeBetas.h>
#include <KXUpdater/UpdaterDelegate.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kxupdater;
using testsupport::plistString;

namespace {

const QString feed =
    QStringLiteral("https://www.quillon.example/applications/com.quillon.vistrels/releases/"
                   "appcast.xml");

platform::Bundle bundle(const QList<QPair<QString, QString>>& info, bool write = true) {
    // write false makes a bundle with no Info dictionary at all, which the last registration case
    // needs.
    return *platform::Bundle::open(testsupport::bundleWithInfo(info, write));
}

struct Defaults {
    // Each instance opens its own temporary file, so cases share no stored choices.
    platform::UserDefaults defaults{testsupport::temporaryDirectory() +
                                    QStringLiteral("/defaults.ini")};
};

TEST(UpdaterDelegate, RegistersTheBetaDefaultFromTheUpdateChannel) {
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> info;
        bool writeInfo;
        std::optional<bool> registered;
    };
    // Only the exact string betas registers true. Any other string, including other letter case or
    // a trailing space, registers false. A non-string or absent channel registers nothing and logs
    // nothing.
    const Case cases[] = {
        {"betas", {{"KXUpdateChannel", plistString("betas")}}, true, true},
        {"releases", {{"KXUpdateChannel", plistString("releases")}}, true, false},
        {"letter case", {{"KXUpdateChannel", plistString("Betas")}}, true, false},
        {"trailing space", {{"KXUpdateChannel", plistString("betas ")}}, true, false},
        {"not a string", {{"KXUpdateChannel", "<true/>"}}, true, std::nullopt},
        {"no channel", {{"CFBundleName", plistString("Vistrels")}}, true, std::nullopt},
        {"empty dictionary", {}, true, std::nullopt},
        {"no dictionary", {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults d;
        testsupport::LogCapture log;
        UpdaterDelegate delegate(bundle(c.info, c.writeInfo), d.defaults);
        // contains counts registered defaults too, so it is true exactly when a value was
        // registered.
        EXPECT_EQ(d.defaults.contains(includeBetaReleasesKey), c.registered.has_value());
        EXPECT_EQ(includeBetaReleases(d.defaults), c.registered.value_or(false));
        QStringList lines;
        // Only the delegate's own log lines are kept, and a registration logs one line naming the
        // value.
        for (const auto& line : log.lines())
            if (line.category == u"Vistrels")
                lines << line.text;
        if (c.registered)
            EXPECT_EQ(lines, QStringList{*c.registered ? "Registering KXIncludeBetas as true"
                                                       : "Registering KXIncludeBetas as false"});
        else
            EXPECT_TRUE(lines.isEmpty());
    }
}

TEST(UpdaterDelegate, StoredChoiceWinsOverTheRegisteredDefault) {
    for (const bool channelIsBetas : {true, false}) {
        Defaults d;
        // The stored choice is the opposite of what the channel registers, so the check shows
        // which one wins.
        setIncludeBetaReleases(!channelIsBetas, d.defaults);
        UpdaterDelegate delegate(
            bundle({{"KXUpdateChannel", plistString(channelIsBetas ? "betas" : "releases")}}),
            d.defaults);
        EXPECT_EQ(includeBetaReleases(d.defaults), !channelIsBetas);
        // Removing the stored choice falls back to the registered one.
        d.defaults.remove(includeBetaReleasesKey);
        EXPECT_EQ(includeBetaReleases(d.defaults), channelIsBetas);
    }
}

TEST(UpdaterDelegate, AnswersTheBetaFeedWhileBetasAreIncluded) {
    const auto id = plistString("com.quillon.vistrels");
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> info;
        bool betas;
        std::optional<QString> answer;
    };
    // With betas included, every bundle-identifier/releases/ segment becomes
    // bundle-identifier/betas/. Matching is case-sensitive, so an uppercased identifier leaves the
    // feed unchanged but still returned. Betas off, no identifier, or a missing or non-string feed
    // gives nullopt.
    const Case cases[] = {
        {"betas",
         {{"CFBundleIdentifier", id}, {"SUFeedURL", plistString(feed)}},
         true,
         "https://www.quillon.example/applications/com.quillon.vistrels/betas/appcast.xml"},
        {"every occurrence",
         {{"CFBundleIdentifier", id},
          {"SUFeedURL", plistString("https://h.example/com.quillon.vistrels/releases/"
                                    "x/com.quillon.vistrels/releases/")}},
         true,
         "https://h.example/com.quillon.vistrels/betas/x/com.quillon.vistrels/betas/"},
        {"no such segment",
         {{"CFBundleIdentifier", id},
          {"SUFeedURL", plistString("https://h.example/com.quillon.VISTRELS/releases/a.xml")}},
         true,
         "https://h.example/com.quillon.VISTRELS/releases/a.xml"},
        {"releases", {{"CFBundleIdentifier", id}, {"SUFeedURL", plistString(feed)}}, false, {}},
        {"no bundle identifier", {{"SUFeedURL", plistString(feed)}}, true, {}},
        {"feed not a string",
         {{"CFBundleIdentifier", id}, {"SUFeedURL", "<integer>1</integer>"}},
         true,
         {}},
        {"no feed", {{"CFBundleIdentifier", id}}, true, {}},
    };
    platform::UserDefaults updaterDefaults(testsupport::temporaryDirectory() +
                                           QStringLiteral("/updater.ini"));
    // The updater's own bundle is empty, so each answer can only come from the delegate's bundle.
    platform::Updater updater(updaterDefaults, bundle({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults d;
        setIncludeBetaReleases(c.betas, d.defaults);
        UpdaterDelegate delegate(bundle(c.info), d.defaults);
        EXPECT_EQ(delegate.feedURLString(updater), c.answer);
    }
}

// The updater asks the delegate at every check, so a change of the choice applies to the next
// check: both feeds are served on loopback.
TEST(UpdaterDelegate, ChoiceGovernsTheUpdatersNextCheck) {
    testsupport::LoopbackServer server;
    // The channel lists no items, so a check finds nothing newer.
    const QByteArray empty =
        "<rss version=\"2.0\"><channel><title>Vistrels</title></channel></rss>";
    server.on("/applications/com.quillon.vistrels/releases/appcast.xml",
              testsupport::LoopbackServer::answer(200, empty));
    server.on("/applications/com.quillon.vistrels/betas/appcast.xml",
              testsupport::LoopbackServer::answer(200, empty));
    // The feed points at the loopback releases path. Channel betas makes the delegate register
    // true, so the first check should ask for the betas path.
    const platform::Bundle app = bundle(
        {{"CFBundleIdentifier", plistString("com.quillon.vistrels")},
         {"CFBundleVersion", plistString("1")},
         {"SUFeedURL",
          plistString(
              server.url("/applications/com.quillon.vistrels/releases/appcast.xml").toString())},
         {"KXUpdateChannel", plistString("betas")}});
    Defaults d;
    platform::Updater updater(d.defaults, app);
    updater.setDelegate(std::make_shared<UpdaterDelegate>(app, d.defaults));

    QSignalSpy finished(&updater, &platform::Updater::checkFinished);
    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(finished.wait(testsupport::hangTimeoutMs));
    // The choice changes between checks, so the second check should ask for the releases path.
    setIncludeBetaReleases(false, d.defaults);
    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(finished.wait(testsupport::hangTimeoutMs));

    // Exactly two requests, in check order, one per feed.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path,
              QByteArray("/applications/com.quillon.vistrels/betas/appcast.xml"));
    EXPECT_EQ(server.requests()[1].path,
              QByteArray("/applications/com.quillon.vistrels/releases/appcast.xml"));
    // Each checkFinished signal carries an UpdateCheckResult, and both are upToDate because
    // neither feed lists an item.
    for (const auto& result : finished)
        EXPECT_EQ(result.first().value<platform::UpdateCheckResult>().kind,
                  platform::UpdateCheckResult::Kind::upToDate);
}

} // namespace
