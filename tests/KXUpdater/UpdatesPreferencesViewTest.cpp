/*
 * Tests drive an UpdatesPreferencesView built over a temporary defaults file, a bundle whose Info
 * entries point the feed at a loopback server, and an updater made from both. Each test builds its
 * own view, then reads, clicks or shows its widgets, or calls the updater directly, and checks the
 * updater settings, the stored defaults, the requests the server saw and the dialogs that appear.
 * The fixture answers the beta feed path with an empty channel, so a check finds nothing newer.
 * The fixture's destructor closes leftover message boxes so one test's dialog is not found by the
 * next.
 */
#include "HangTimeout.h"
#include "InfoPlist.h"
#include "LoopbackServer.h"
#include "MessageBoxes.h"
#include "Python.h"

#include <KXUpdater/KXIncludeBetas.h>
#include <KXUpdater/UpdatesPreferencesView.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kxupdater;
using testsupport::LoopbackServer;
using testsupport::plistString;

namespace {

// Fixture state is shared by every test; each test still constructs the view itself, so the view's
// constructor runs against fresh defaults.
class UpdatesPreferencesViewTest : public ::testing::Test {
protected:
    // The Info entries name the releases feed but set the channel to "betas"; the tests expect
    // requests on the betas path, so the channel decides the feed.
    UpdatesPreferencesViewTest()
        : bundle(*platform::Bundle::open(testsupport::bundleWithInfo({
              {"CFBundleName", plistString("Vistrels")},
              {"CFBundleIdentifier", plistString("com.quillon.vistrels")},
              {"CFBundleVersion", plistString("7")},
              {"CFBundleShortVersionString", plistString("1.7")},
              {"SUFeedURL",
               plistString(server.url("/com.quillon.vistrels/releases/appcast.xml").toString())},
              {"KXUpdateChannel", plistString("betas")},
          }))),
          updater(defaults, bundle) {
        // Only the betas path gets a registered answer, so the request paths seen later show which
        // feed the check chose.
        server.on("/com.quillon.vistrels/betas/appcast.xml",
                  LoopbackServer::answer(
                      200, "<rss version=\"2.0\"><channel><title>V</title></channel></rss>"));
    }
    // Closing boxes here keeps a box opened by one test from being returned by waitForMessageBox
    // in the next.
    ~UpdatesPreferencesViewTest() override { testsupport::closeMessageBoxes(); }

    // Declared first because members initialize in declaration order: the bundle's initializer
    // calls server.url, and the updater needs defaults and bundle ready before it.
    LoopbackServer server;
    platform::UserDefaults defaults{testsupport::temporaryDirectory() +
                                    QStringLiteral("/defaults.ini")};
    platform::Bundle bundle;
    platform::Updater updater;
};

// Nothing is shown or clicked: these are the texts, sizes and initial states right after
// construction.
TEST_F(UpdatesPreferencesViewTest, ShowsTheSettingsWithTheirTexts) {
    UpdatesPreferencesView view(updater, bundle, defaults);
    EXPECT_EQ(view.checkForUpdatesToggle()->text(), QStringLiteral("Check for Updates:"));
    EXPECT_EQ(view.checkNowButton()->text(), QStringLiteral("Check Now\u2026"));
    EXPECT_EQ(view.includeBetasToggle()->text(), QStringLiteral("Include beta releases"));
    EXPECT_EQ(view.sendsSystemProfileToggle()->text(),
              QStringLiteral("Send anonymous system information"));
    EXPECT_EQ(view.automaticallyDownloadsToggle()->text(),
              QStringLiteral("Download updates automatically"));
    QStringList labels;
    // findChildren walks every descendant label, so the title label is found without a getter of
    // its own.
    for (QLabel* label : view.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Last check for updates:")));
    EXPECT_EQ(view.lastCheckLabel()->text(), QStringLiteral("Never"));
    EXPECT_EQ(view.width(), 600);

    QComboBox& picker = *view.frequencyPicker();
    ASSERT_EQ(picker.count(), 3);
    // Item data is the interval in seconds as a double: 3600 = 60 × 60, 86400 = 24 × 3600, 604800
    // = 7 × 86400.
    const std::pair<const char*, double> entries[] = {
        {"Hourly", 3600}, {"Daily", 86400}, {"Weekly", 604800}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(picker.itemText(i), QLatin1String(entries[i].first));
        EXPECT_EQ(picker.itemData(i).toDouble(), entries[i].second);
    }
    // A fixed width of 100 for the picker, against the view's fixed 600.
    EXPECT_EQ(picker.width(), 100);

    // The build's channel is "betas" and the user stored nothing: betas are included.
    EXPECT_TRUE(view.includeBetasToggle()->isChecked());
}

TEST_F(UpdatesPreferencesViewTest, LaysOutTheSettingsInTheirOrder) {
    UpdatesPreferencesView view(updater, bundle, defaults);
    view.show();
    // Pending events are handled after show so the geometry read below comes from the laid-out
    // widgets.
    QApplication::processEvents();
    // Maps a widget's top-left into the view's coordinates, so widgets under different parents
    // compare in one space.
    const auto place = [&view](const QWidget* widget) {
        return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
    };
    QLabel* lastCheckTitle = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Last check for updates:"))
            lastCheckTitle = label;
    ASSERT_TRUE(lastCheckTitle);
    // QLabel is also a QFrame, so the HLine assert is what shows the first direct-child frame is
    // the divider line.
    auto* divider = view.findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(divider);
    ASSERT_EQ(divider->frameShape(), QFrame::HLine);

    // First row, left to right: the toggle, the picker, a gap, "Check Now…" at the right end.
    const QRect toggle = place(view.checkForUpdatesToggle());
    const QRect picker = place(view.frequencyPicker());
    const QRect checkNow = place(view.checkNowButton());
    EXPECT_LT(toggle.right(), picker.left());
    EXPECT_LT(picker.right(), checkNow.left());
    // The gap must exceed the button's own width, so the button sits apart at the right instead of
    // packed after the picker.
    EXPECT_GT(checkNow.left() - picker.right(), checkNow.width());
    // With the 600-wide view the button's right edge must pass x = 540.
    EXPECT_GT(checkNow.right(), view.width() * 9 / 10);
    for (const QRect& rect : {picker, checkNow})
        EXPECT_LE(std::abs(rect.center().y() - toggle.center().y()), 1);

    // Then the divider, the three toggles in their order and the last-check line.
    const QRect rows[] = {
        checkNow.united(toggle),
        place(divider),
        place(view.includeBetasToggle()),
        place(view.sendsSystemProfileToggle()),
        place(view.automaticallyDownloadsToggle()),
        place(lastCheckTitle),
    };
    // Starting at 1 compares each row with the one above; the streamed index names the failing
    // row.
    for (std::size_t i = 1; i < std::size(rows); ++i)
        EXPECT_LT(rows[i - 1].bottom(), rows[i].top()) << "row " << i;
    const QRect lastCheck = place(view.lastCheckLabel());
    EXPECT_LT(place(lastCheckTitle).right(), lastCheck.left());
    EXPECT_EQ(lastCheck.center().y(), place(lastCheckTitle).center().y());
}

TEST_F(UpdatesPreferencesViewTest, TogglesAndPickerWriteTheUpdaterSettings) {
    UpdatesPreferencesView view(updater, bundle, defaults);
    view.show();
    QComboBox& picker = *view.frequencyPicker();
    EXPECT_FALSE(view.checkForUpdatesToggle()->isChecked());
    EXPECT_FALSE(picker.isEnabled());
    // Index 1 is the daily entry, the interval the updater starts with.
    EXPECT_EQ(picker.currentIndex(), 1); // the default interval, daily

    // Turning automatic checks on enables the picker with the interval unchanged, and off again
    // disables it at once.
    view.checkForUpdatesToggle()->click();
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_EQ(updater.updateCheckInterval(), 86400);
    view.checkForUpdatesToggle()->click();
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.currentIndex(), 1);
    // The third click leaves automatic checks on for the rest of the test, so the picker stays
    // enabled.
    view.checkForUpdatesToggle()->click();

    // An interval of none of the entries selects none; choosing one writes exactly its seconds.
    updater.setUpdateCheckInterval(1234);
    EXPECT_EQ(picker.currentIndex(), -1);
    // The signal is emitted directly, as a user choice of index 2 would be, and the view writes
    // 604800 into the updater.
    picker.activated(2);
    EXPECT_EQ(updater.updateCheckInterval(), 604800);
    EXPECT_EQ(picker.currentIndex(), 2);

    view.sendsSystemProfileToggle()->click();
    view.automaticallyDownloadsToggle()->click();
    EXPECT_TRUE(updater.sendsSystemProfile());
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
    view.includeBetasToggle()->click();
    // The box started checked from the channel; the stored key shows false is now an explicit
    // choice, not the absence of one.
    EXPECT_FALSE(includeBetaReleases(defaults));
    EXPECT_TRUE(defaults.contains(includeBetaReleasesKey));

    // Changes made elsewhere show at once.
    updater.setSendsSystemProfile(false);
    setIncludeBetaReleases(true, defaults);
    EXPECT_FALSE(view.sendsSystemProfileToggle()->isChecked());
    EXPECT_TRUE(view.includeBetasToggle()->isChecked());
}

TEST_F(UpdatesPreferencesViewTest, CheckNowChecksAndTheLastCheckLineFollows) {
    UpdatesPreferencesView view(updater, bundle, defaults);
    view.show();
    // Automatic checks are off, so the single request the server sees comes from the button.
    ASSERT_FALSE(updater.automaticallyChecksForUpdates());
    QSignalSpy finished(&updater, &platform::Updater::checkFinished);
    view.checkNowButton()->click();
    // Counting first covers a signal already emitted inside click, before wait would start
    // listening.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));

    // The delegate made with the tab chose the beta feed.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, QByteArray("/com.quillon.vistrels/betas/appcast.xml"));
    // The first emission's first argument carries the result of the check.
    const auto result = finished.first().first().value<platform::UpdateCheckResult>();
    EXPECT_EQ(result.kind, platform::UpdateCheckResult::Kind::upToDate);
    EXPECT_TRUE(result.userInitiated);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    // The result box is parented to the view and window modal, so it blocks only the preferences
    // window.
    EXPECT_EQ(box->parentWidget(), &view);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);

    // The updater set the date itself; the open tab shows it.
    EXPECT_NE(view.lastCheckLabel()->text(), QStringLiteral("Never"));
    // The label text is streamed on failure so the actual date wording shows in the output.
    EXPECT_TRUE(view.lastCheckLabel()->text().startsWith(QStringLiteral("Today at ")))
        << view.lastCheckLabel()->text().toStdString();
}

TEST_F(UpdatesPreferencesViewTest, CheckNowDuringABackgroundCheckShowsItRunningAndItsResult) {
    // A failure, which the check in the background alone would only log.
    server.on("/com.quillon.vistrels/betas/appcast.xml", LoopbackServer::answer(404));
    UpdatesPreferencesView view(updater, bundle, defaults);
    view.show();
    // The background check starts before the click, so the button meets a check already running.
    updater.checkForUpdatesInBackground();
    view.checkNowButton()->click();

    QProgressDialog* progress = nullptr;
    // The progress dialog is looked up among top-level widgets; only a visible one counts, the
    // last found wins.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            progress = dialog;
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Checking for updates…"));
    EXPECT_EQ(progress->parentWidget(), &view);
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);

    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("The update check failed."));
    EXPECT_EQ(box->parentWidget(), &view);
    // One request in all: the click joined the running check instead of starting a second one.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdatesPreferencesViewTest, EachNewTabInstallsItsOwnDelegate) {
    auto first = std::make_unique<UpdatesPreferencesView>(updater, bundle, defaults);
    // Each construction installs its own delegate on the updater, replacing the previous tab's.
    EXPECT_EQ(updater.delegate(), first->updaterDelegate.get());
    auto second = std::make_unique<UpdatesPreferencesView>(updater, bundle, defaults);
    EXPECT_EQ(updater.delegate(), second->updaterDelegate.get());
    // The delegate outlives its tab: the choice of feed holds while the window is closed.
    second.reset();
    first.reset();
    ASSERT_TRUE(updater.delegate());
    EXPECT_EQ(updater.feedURLForCheck(), server.url("/com.quillon.vistrels/betas/appcast.xml"));
}

} // namespace
