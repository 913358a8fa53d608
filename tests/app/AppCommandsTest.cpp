/*
 * Tests the application's menu commands on a real application object. Each test opens a document
 * window, finds a menu by its shown title and an item within it, triggers the item and checks what
 * follows: the menu layout, mnemonics and shortcuts; help pages opened in a browser or named in an
 * alert; the single feedback and settings windows; and an update check against a loopback feed.
 * Help addresses are compared with the values read from the built Info.plist, not with fixed
 * strings. The fixture's destructor closes leftover message boxes and clears each window's edited
 * mark before the application member is destroyed.
 */
#include "HangTimeout.h"
#include "InfoPlist.h"
#include "LoopbackServer.h"
#include "MenuItems.h"
#include "MessageBoxes.h"
#include "OpenedURLs.h"

#include <ContactForm/ContactFormViewController.h>
#include <KXUpdater/UpdatesPreferencesView.h>
#include <app/AppCommands.h>
#include <app/VistrelApp.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/WindowController.h>
#include <platform/Foundation/Bundle.h>
#include <platform/Updater/Updater.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using platform::DocumentWindow;

namespace {

using testsupport::menuItem;
using testsupport::menuNamed;
using testsupport::shownItems;
using testsupport::shownText;

// The built program's address for `key` ("KXKnowledgeBaseURL", "KXWebsiteURL") with `path`
// after it, as Python reads the built Info.plist.
QUrl builtAddress(const QString& key, const QString& path) {
    // The key is read from the Info.plist in the main bundle's resource directory.
    std::optional<QString> base = testsupport::infoPlistString(
        platform::Bundle::main().resourcePath() + QStringLiteral("/Info.plist"), key);
    // A missing key gives an empty, invalid QUrl, which the ASSERTs in HelpPagesOpenInTheBrowser
    // reject.
    if (!base)
        return {};
    // Trailing slashes are cut so that joining with a path that starts with "/" never doubles it.
    // For example, a base ending in "/" joined with "/vistrels" would otherwise give "//vistrels".
    while (base->endsWith(u'/'))
        base->chop(1);
    return QUrl(*base + path);
}

class AppCommandsTest : public ::testing::Test {
protected:
    // This runs before the `app` member is destroyed, so no alert or edited window is left when
    // the application goes away.
    ~AppCommandsTest() override {
        testsupport::closeMessageBoxes();
        for (DocumentWindow* window : app.documents().windows())
            window->setDocumentEdited(false);
    }
    // Each call makes another window from the application's document group.
    // SendFeedbackShowsOneWindowPerRun relies on this to get two different windows.
    DocumentWindow& window() { return *app.documents().newDocument(); }
    QMenu& menu(DocumentWindow& w, const QString& title) {
        QMenu* found = menuNamed(*w.menuBar(), title);
        // Throwing makes a missing menu fail the test at once, where returning a null reference
        // would crash.
        if (!found)
            throw std::runtime_error("no menu " + title.toStdString());
        return *found;
    }

    vistrels::VistrelApp app;
};

TEST_F(AppCommandsTest, MenusFollowTheLinuxLayoutWithMnemonics) {
    DocumentWindow& w = window();
    QStringList menus;
    for (QAction* action : w.menuBar()->actions())
        menus << shownText(*action);
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Help"}));
    EXPECT_EQ(shownItems(menu(w, "File")),
              (QStringList{"New", "Open…", "-", "Close", "Save", "Save As…", "-", "Export PNG…",
                           "Set as Overlay", "-", "Quit"}));
    // The first nine Edit items are skipped. Only the tail is checked: a separator, then
    // Settings….
    EXPECT_EQ(shownItems(menu(w, "Edit")).mid(9), (QStringList{"-", "Settings…"}));
    EXPECT_EQ(
        shownItems(menu(w, "Help")),
        (QStringList{"Vistrels Help", "Release Notes", "-", "Send Feedback…", "Visit Quillon", "-",
                     "Check for Updates…", "About " + QGuiApplication::applicationDisplayName()}));

    // Every menu and item has a mnemonic of its own within its menu.
    const auto mnemonics = [](const QList<QAction*>& actions) {
        QString keys;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            // The mnemonic is the character after the first '&'. An '&' in last place counts as no
            // mnemonic and fails the check.
            const qsizetype mark = action->text().indexOf(u'&');
            EXPECT_TRUE(mark >= 0 && mark + 1 < action->text().size())
                << action->text().toStdString();
            if (mark >= 0 && mark + 1 < action->text().size())
                keys += action->text().at(mark + 1).toLower();
        }
        // Keys are lowercased, so "&S" and "&s" in one menu count as a clash.
        for (QChar key : keys)
            EXPECT_EQ(keys.count(key), 1) << keys.toStdString();
    };
    // Menu titles are checked as one group and each menu's items as another, so a letter may
    // repeat across different menus.
    mnemonics(w.menuBar()->actions());
    for (QAction* action : w.menuBar()->actions())
        mnemonics(action->menu()->actions());

    // An empty QKeySequence in this table means the item must have no shortcut at all.
    const struct {
        const char* menu;
        const char* item;
        QKeySequence shortcut;
    } shortcuts[] = {
        {"File", "Quit", QKeySequence("Ctrl+Q")},
        {"File", "Export PNG…", QKeySequence("Ctrl+E")},
        {"File", "Set as Overlay", QKeySequence("Shift+Ctrl+E")},
        {"Edit", "Settings…", QKeySequence("Ctrl+,")},
        {"Help", "Vistrels Help", QKeySequence("F1")},
        {"Help", "Release Notes", QKeySequence()},
        {"Help", "Send Feedback…", QKeySequence()},
        {"Help", "Visit Quillon", QKeySequence()},
        {"Help", "Check for Updates…", QKeySequence()},
    };
    for (const auto& c : shortcuts) {
        QAction* action = menuItem(menu(w, QString::fromUtf8(c.menu)), QString::fromUtf8(c.item));
        ASSERT_TRUE(action) << c.item;
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.item;
    }
    // Every Help item must be enabled, including those without a shortcut.
    for (QAction* action : menu(w, "Help").actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(AppCommandsTest, HelpPagesOpenInTheBrowser) {
    // The addresses the build wrote into Info.plist.
    const QUrl help =
        builtAddress(QStringLiteral("KXKnowledgeBaseURL"), QStringLiteral("/vistrels"));
    const QUrl notes = builtAddress(QStringLiteral("KXKnowledgeBaseURL"),
                                    QStringLiteral("/vistrels/release-notes/"));
    const QUrl site = builtAddress(QStringLiteral("KXWebsiteURL"), QStringLiteral("/"));
    ASSERT_TRUE(help.isValid() && !help.host().isEmpty()) << help.toString().toStdString();
    ASSERT_TRUE(site.isValid() && !site.host().isEmpty()) << site.toString().toStdString();
    EXPECT_EQ(vistrels::helpPageURL(), help);
    EXPECT_EQ(vistrels::releaseNotesURL(), notes);
    EXPECT_EQ(vistrels::websiteURL(), site);

    // While `browser` lives, the addresses the program asks to open are collected in its urls().
    testsupport::OpenedURLs browser;
    DocumentWindow& w = window();
    for (const char* text : {"Vistrels Help", "Release Notes", "Visit Quillon"})
        menuItem(menu(w, "Help"), QString::fromLatin1(text))->trigger();
    // The order must match the order of the triggers, and no alert may appear when the browser
    // accepts an address.
    EXPECT_EQ(browser.urls(), (QList<QUrl>{help, notes, site}));
    EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
}

// Without a browser (the test platform has none), each page is named in an alert on the window,
// where the address can be selected or copied.
TEST_F(AppCommandsTest, APageThatCannotOpenIsNamedInAnAlert) {
    DocumentWindow& w = window();
    const struct {
        const char* item;
        QUrl url;
    } cases[] = {
        {"Vistrels Help", vistrels::helpPageURL()},
        {"Release Notes", vistrels::releaseNotesURL()},
        {"Visit Quillon", vistrels::websiteURL()},
    };
    for (const auto& c : cases) {
        menuItem(menu(w, "Help"), QString::fromLatin1(c.item))->trigger();
        QMessageBox* box = testsupport::waitForMessageBox();
        ASSERT_TRUE(box) << c.item;
        // The fully encoded form is what the alert must show and what Copy Address must place on
        // the clipboard.
        const QString address = c.url.toString(QUrl::FullyEncoded);
        EXPECT_TRUE(box->text().contains(address)) << box->text().toStdString();
        EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(box->parentWidget(), &w);
        // The clipboard is cleared so the text compared below can only come from this case's
        // click.
        QGuiApplication::clipboard()->clear();
        QAbstractButton* copy = testsupport::buttonWithText(*box, QStringLiteral("Copy Address"));
        ASSERT_TRUE(copy);
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
        // Events are processed so the box closes after the click; each case then starts with no
        // alert on screen.
        QApplication::processEvents();
        EXPECT_TRUE(testsupport::visibleMessageBoxes().isEmpty());
    }
}

// Quit ends the program also while the feedback window, which has no menus, is open.
TEST_F(AppCommandsTest, QuitClosesTheFeedbackWindowToo) {
    DocumentWindow& w = window();
    menuItem(menu(w, "Help"), QStringLiteral("Send Feedback…"))->trigger();
    // QPointer turns null if the window is deleted. The later ASSERT therefore proves that Quit
    // hid the feedback window and did not destroy it.
    QPointer<QWidget> feedback = contactform::ContactFormViewController::shared().window();
    ASSERT_TRUE(feedback);
    ASSERT_TRUE(feedback->isVisible());
    menuItem(menu(w, "File"), QStringLiteral("Quit"))->trigger();
    QApplication::processEvents();
    // Quit must close every document window as well as the feedback window.
    EXPECT_TRUE(app.documents().windows().isEmpty());
    ASSERT_TRUE(feedback);
    EXPECT_FALSE(feedback->isVisible());
}

TEST_F(AppCommandsTest, SendFeedbackShowsOneWindowPerRun) {
    QAction* send = menuItem(menu(window(), "Help"), QStringLiteral("Send Feedback…"));
    ASSERT_TRUE(send);
    send->trigger();
    QWidget* feedback = contactform::ContactFormViewController::shared().window();
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(feedback->isVisible());
    // From another window's menu too: the same window.
    send = menuItem(menu(window(), "Help"), QStringLiteral("Send Feedback…"));
    send->trigger();
    EXPECT_EQ(contactform::ContactFormViewController::shared().window(), feedback);
    // Top-level widgets holding a ContactFormViewController are counted. A second window made by
    // the second trigger would give 2.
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
    QAction* settings = menuItem(menu(w, "Edit"), QStringLiteral("Settings…"));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    settings->trigger();

    // The settings window is the visible top-level widget that holds an UpdatesPreferencesView.
    // Its QTabWidget is the one checked.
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
    // The Updates tab and the shared updater must use the same delegate object.
    EXPECT_EQ(platform::Updater::shared().delegate(), view->updaterDelegate.get());
    tabs->window()->close();
}

// The command goes to the program's one updater; a delegate on loopback stands in for the
// maker's feed.
TEST_F(AppCommandsTest, CheckForUpdatesAsksTheSharedUpdater) {
    // The delegate returns a fixed feed address, here the loopback server's, for any updater that
    // asks.
    struct LoopbackFeed : platform::Updater::Delegate {
        QString address;
        std::optional<QString> feedURLString(platform::Updater&) override { return address; }
    };
    testsupport::LoopbackServer server;
    // An RSS channel with no items offers nothing newer, so the check should report up to date.
    server.on("/appcast.xml", testsupport::LoopbackServer::answer(
                                  200, "<rss version=\"2.0\"><channel></channel></rss>"));
    auto feed = std::make_shared<LoopbackFeed>();
    feed->address = server.url("/appcast.xml").toString();
    platform::Updater& updater = platform::Updater::shared();
    updater.setDelegate(feed);

    QSignalSpy finished(&updater, &platform::Updater::checkFinished);
    menuItem(menu(window(), "Help"), QStringLiteral("Check for Updates…"))->trigger();
    // count() > 0 covers a signal emitted during trigger(). Otherwise the spy waits up to the hang
    // timeout.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(testsupport::hangTimeoutMs));
    // Exactly one request: the command asks the shared updater once.
    EXPECT_EQ(server.requests().size(), 1);
    const auto result = finished.first().first().value<platform::UpdateCheckResult>();
    EXPECT_TRUE(result.userInitiated);
    EXPECT_EQ(result.kind, platform::UpdateCheckResult::Kind::upToDate);
    // A user-initiated check that finds nothing newer ends in an alert.
    QMessageBox* box = testsupport::waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("You’re up to date!"));
}

} // namespace
