#include "HangTimeout.h"
#include "LoopbackServer.h"
#include "MessageBoxes.h"
#include "OpenedURLs.h"

#include <ContactForm/ContactFormViewController.h>
#include <KXUpdater/UpdatesPreferencesView.h>
#include <app/AppCommands.h>
#include <app/VistrelApp.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/WindowController.h>
#include <platform/Updater/Updater.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

using platform::DocumentWindow;

namespace {

QMenu* menuNamed(DocumentWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

QAction* item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QStringList items(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class AppCommandsTest : public ::testing::Test {
protected:
    ~AppCommandsTest() override {
        testsupport::closeMessageBoxes();
        for (DocumentWindow* window : app.documents().windows())
            window->setDocumentEdited(false);
    }
    DocumentWindow& window() { return *app.documents().newDocument(); }

    vistrels::VistrelApp app;
};

TEST_F(AppCommandsTest, MenusHoldTheUpdatesAndHelpItems) {
    DocumentWindow& w = window();
    QMenu* application = w.menuBar()->actions().first()->menu();
    ASSERT_TRUE(application);
    const QStringList appItems = items(*application);
    const qsizetype about =
        appItems.indexOf(QStringLiteral("About %1").arg(QGuiApplication::applicationDisplayName()));
    ASSERT_GE(about, 0) << appItems.join(u'|').toStdString();
    EXPECT_EQ(appItems.value(about + 1), QStringLiteral("Check for Updates…"));

    QMenu* help = menuNamed(w, QStringLiteral("&Help"));
    ASSERT_TRUE(help);
    EXPECT_EQ(items(*help), (QStringList{"Vistrels Help", "Release Notes", "-", "Send Feedback",
                                         "Visit Quillon"}));
    for (QAction* action : help->actions())
        if (!action->isSeparator()) {
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_TRUE(action->isEnabled());
        }
    EXPECT_TRUE(item(*application, QStringLiteral("Check for Updates…"))->shortcut().isEmpty());
}

TEST_F(AppCommandsTest, HelpPagesOpenInTheBrowser) {
    EXPECT_EQ(vistrels::helpPageURL(), QUrl("https://help.quillon.example/vistrels"));
    EXPECT_EQ(vistrels::releaseNotesURL(),
              QUrl("https://help.quillon.example/vistrels/release-notes/"));
    EXPECT_EQ(vistrels::websiteURL(), QUrl("https://www.quillon.example/"));

    testsupport::OpenedURLs browser;
    QMenu* help = menuNamed(window(), QStringLiteral("&Help"));
    ASSERT_TRUE(help);
    for (const char* text : {"Vistrels Help", "Release Notes", "Visit Quillon"})
        item(*help, QString::fromLatin1(text))->trigger();
    EXPECT_EQ(browser.urls(), (QList<QUrl>{vistrels::helpPageURL(), vistrels::releaseNotesURL(),
                                           vistrels::websiteURL()}));
}

TEST_F(AppCommandsTest, SendFeedbackShowsOneWindowPerRun) {
    QMenu* help = menuNamed(window(), QStringLiteral("&Help"));
    ASSERT_TRUE(help);
    QAction* send = item(*help, QStringLiteral("Send Feedback"));
    send->trigger();
    QWidget* feedback = contactform::ContactFormViewController::shared().window();
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(feedback->isVisible());
    // From another window's menu too: the same window.
    send = item(*menuNamed(window(), QStringLiteral("&Help")), QStringLiteral("Send Feedback"));
    send->trigger();
    EXPECT_EQ(contactform::ContactFormViewController::shared().window(), feedback);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += top->findChild<contactform::ContactFormViewController*>() != nullptr;
    EXPECT_EQ(windows, 1);
    feedback->close();
}

TEST_F(AppCommandsTest, SettingsWindowHasOneUpdatesTab) {
    // The tab is made with the application: its delegate chooses the feed from the start.
    ASSERT_TRUE(platform::Updater::shared().delegate());
    DocumentWindow& w = window();
    QAction* settings = item(*w.menuBar()->actions().first()->menu(), QStringLiteral("Settings…"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    settings->trigger();

    QTabWidget* tabs = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<kxupdater::UpdatesPreferencesView*>())
            tabs = top->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Updates"));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    auto* view = qobject_cast<kxupdater::UpdatesPreferencesView*>(tabs->widget(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(platform::Updater::shared().delegate(), view->updaterDelegate.get());
    tabs->window()->close();
}

// The command goes to the program's one updater; a delegate on loopback stands in for the
// maker's feed.
TEST_F(AppCommandsTest, CheckForUpdatesAsksTheSharedUpdater) {
    struct LoopbackFeed : platform::Updater::Delegate {
        QString address;
        std::optional<QString> feedURLString(platform::Updater&) override { return address; }
    };
    testsupport::LoopbackServer server;
    server.on("/appcast.xml", testsupport::LoopbackServer::answer(
                                  200, "<rss version=\"2.0\"><channel></channel></rss>"));
    auto feed = std::make_shared<LoopbackFeed>();
    feed->address = server.url("/appcast.xml").toString();
    platform::Updater& updater = platform::Updater::shared();
    updater.setDelegate(feed);

    QSignalSpy finished(&updater, &platform::Updater::checkFinished);
    item(*window().menuBar()->actions().first()->menu(), QStringLiteral("Check for Updates…"))
        ->trigger();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));
    EXPECT_EQ(server.requests().size(), 1);
    const auto result = finished.first().first().value<platform::UpdateCheckResult>();
    EXPECT_TRUE(result.userInitiated);
    EXPECT_EQ(result.kind, platform::UpdateCheckResult::Kind::upToDate);
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("You’re up to date!"));
}

} // namespace
