/*
 * Drives the application's document windows through real Qt widgets and checks what a user sees
 * and does: window contents and sizing, the File menu and its tooltips, editing the frame-line
 * list by button and keyboard, saving, exporting and reopening, and the prompt on closing. Each
 * test gets a fresh application object and temporary directory from the fixture, whose destructor
 * tears every window down so the next test starts with none. Dialogs that an action raises are
 * answered by ModalAnswers callbacks, which must be created before the action that opens them. The
 * overlay a window edits is reached through its document, and the view through its central widget.
 */
#include "HangTimeout.h"
#include "LogCapture.h"
#include "MenuItems.h"
#include "ModalDialogs.h"
#include "WindowEvents.h"

#include <app/AspectRatioList.h>
#include <app/ContentView.h>
#include <app/Inspector.h>
#include <app/OverlayCanvas.h>
#include <app/ViewModel.h>
#include <app/VistrelApp.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/Foundation/FileWrapper.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <Python.h>

using overlay::AspectRatio;
using overlay::GridType;
using platform::DocumentWindow;
using platform::UTType;
using testsupport::chooseFile;
using testsupport::clickButton;
using testsupport::flushDeletes;
using testsupport::ModalAnswers;
using vistrels::ContentView;
using vistrels::ViewModel;

namespace {

// The tooltip that hovering over the action's menu item or toolbar button shows.
QString shownToolTip(DocumentWindow* window, QAction* action) {
    // The tip is asked of the widget that shows the action. That is the popped-up menu when the
    // action belongs to a QMenu, or else the tool button whose default action it is. at is the
    // point inside that widget.
    QWidget* target = nullptr;
    QPoint at;
    // The menu must be popped up and exposed before actionGeometry gives a real rectangle. A
    // marker string is returned on timeout, so the caller's comparison fails with a readable
    // value.
    if (auto* menu = qobject_cast<QMenu*>(action->parent())) {
        menu->popup(window->geometry().center());
        if (!QTest::qWaitForWindowExposed(menu, testsupport::hangTimeoutMs))
            return "(menu not shown)";
        target = menu;
        at = menu->actionGeometry(action).center();
    } else {
        // If several tool buttons share the action, the last one found is used.
        for (auto* button : window->findChildren<QToolButton*>())
            if (button->defaultAction() == action)
                target = button;
        if (!target)
            return "(no button)";
        at = target->rect().center();
    }
    // A tip shown first stays when the hover shows none (a hidden tip lingers a moment).
    QToolTip::showText(target->mapToGlobal(at), QStringLiteral("(none)"), target);
    // A synthetic ToolTip help event at that point makes the widget show its own tip for it,
    // replacing the placeholder only if it has one.
    QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    // The text is read while the tip is still up, then the tip is hidden so the next call starts
    // from none.
    const QString text = QToolTip::text();
    QToolTip::hideText();
    // Only a popped-up menu is hidden again; a tool button stays where it is.
    if (target == action->parent())
        target->hide();
    return text;
}

// The destructor runs before the members are destroyed, so all windows are gone before app is.
class ContentViewTest : public ::testing::Test {
protected:
    ContentViewTest() : dir(testsupport::temporaryDirectory()) {}
    ~ContentViewTest() override {
        // A ModalAnswers is in place while quitting, so any dialog raised then has a handler.
        // Clearing every edited flag first leaves quit no unsaved changes to ask about.
        ModalAnswers refuse({});
        for (DocumentWindow* window : app.documents().windows())
            window->setDocumentEdited(false);
        app.documents().quit();
        // Runs the deferred deletions of the closed windows.
        flushDeletes();
    }
    DocumentWindow* newWindow() { return app.documents().newDocument(); }
    static ContentView& content(DocumentWindow* window) {
        // Every document window's central widget is taken to be a ContentView; the static_cast
        // does no check.
        return *static_cast<ContentView*>(window->centralWidget());
    }
    static overlay::OverlayGen& overlayOf(DocumentWindow* window) {
        // The window's document is cast to ViewModel to reach the overlay it edits.
        return static_cast<ViewModel&>(window->document()).overlay();
    }
    QString path(const QString& name) const { return QDir(dir).filePath(name); }

    vistrels::VistrelApp app;
    QString dir;
};

TEST_F(ContentViewTest, NewWindowShowsItsOwnDefaultOverlay) {
    // Launching with no arguments opens one untitled window.
    app.launch({});
    ASSERT_EQ(app.documents().windows().size(), 1);
    DocumentWindow* first = app.documents().windows()[0];
    DocumentWindow* second = newWindow();
    EXPECT_NE(&overlayOf(first), &overlayOf(second));
    // The default overlay is 3000 × 2000 with a single frame line.
    EXPECT_EQ(overlayOf(second).size(), pictor::Size(3000, 2000, 0));
    ASSERT_EQ(overlayOf(second).ratios().size(), 1u);
    // The canvas draws the very overlay the document holds, not a copy of it.
    EXPECT_EQ(&content(first).canvas()->overlay(), &overlayOf(first));

    // At least 800 × 400, the sidebar at least 256 wide, the canvas taking the extra width.
    const QSize minimum = first->minimumSizeHint();
    EXPECT_GE(first->centralWidget()->minimumWidth(), 800);
    EXPECT_GE(first->centralWidget()->minimumHeight(), 400);
    EXPECT_GE(minimum.width(), 800);
    first->resize(1400, 700);
    QCoreApplication::processEvents();
    QSplitter* split = content(first).splitView();
    const int sidebar = split->widget(1)->width();
    EXPECT_GE(sidebar, 256);
    // Widening from 1400 to 1800 leaves the sidebar as it was, so all 400 extra pixels go to the
    // canvas (widget 0).
    first->resize(1800, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(split->widget(1)->width(), sidebar);
    // Dragging the divider all the way right leaves the sidebar its minimum.
    split->setSizes({split->width(), 0});
    QCoreApplication::processEvents();
    EXPECT_GE(split->widget(1)->width(), 256);
}

// A new window fits the screen it opens on, whatever its size and scale (the test runs once more
// on a 1920 × 1080 screen at scale 1 and 2, and on a 1366 × 768 one); where the screen has room,
// it shows the whole frame-line form, also when it opened on the image tab.
TEST_F(ContentViewTest, NewWindowFitsTheScreenAndShowsTheWholeFrameLineForm) {
    // The tab is chosen on the Inspector class before the window exists, so the new window opens
    // on it.
    vistrels::Inspector::setTabSelection(1);
    DocumentWindow* window = newWindow();
    QCoreApplication::processEvents();
    const QSize available = window->screen()->availableGeometry().size();
    const QSize size = window->size();
    const QSize minimum = window->minimumSizeHint();
    EXPECT_LE(size.width(), available.width());
    EXPECT_LE(size.height(), available.height());
    EXPECT_GE(size.width(), minimum.width());
    EXPECT_GE(size.height(), minimum.height());
    // The minimum leaves room on a 1366 × 768 screen for a panel and the window's title bar.
    EXPECT_LE(minimum.width(), 1366);
    // 768 − 32 − 40 = 696 is the most height the minimum may take.
    EXPECT_LE(minimum.height(), 768 - 32 - 40);

    // Where the screen has room for the window it wants, the frame-line form shows whole, down
    // to its Columns row, also after the window opened on the image tab.
    vistrels::Inspector::setTabSelection(2);
    QCoreApplication::processEvents();
    auto* inspector = content(window).inspectorPane()->findChild<vistrels::Inspector*>();
    ASSERT_NE(inspector, nullptr);
    // The check applies only when the window got the size it wants: its size hint grown to at
    // least 1100 × 700. A scroll-bar maximum of 0 means the form has nothing to scroll.
    if (size == window->sizeHint().expandedTo(QSize(1100, 700))) {
        EXPECT_EQ(inspector->scrollView()->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ContentViewTest, FileMenuHasTheExportCommandsAfterTheSaveItems) {
    DocumentWindow* window = newWindow();
    QMenu* file = testsupport::menuNamed(*window->menuBar(), "File");
    ASSERT_NE(file, nullptr);
    // Separators appear as "-", so in actions() index 7 is Export PNG… and index 8 is Set as
    // Overlay.
    EXPECT_EQ(testsupport::shownItems(*file),
              (QStringList{"New", "Open…", "-", "Close", "Save", "Save As…", "-", "Export PNG…",
                           "Set as Overlay", "-", "Quit"}));
    const QList<QAction*> actions = file->actions();
    EXPECT_EQ(actions[7]->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(actions[8]->shortcut(), QKeySequence("Shift+Ctrl+E"));
    // Export depends on nothing outside the application, so it is on.
    EXPECT_TRUE(actions[7]->isEnabled());
    // No Capture One runs: "Set as Overlay" and the toolbar's "Set Overlay" stay off, and say why.
    EXPECT_FALSE(actions[8]->isEnabled());
    EXPECT_FALSE(content(window).setOverlayAction()->isEnabled());
    // shownToolTip pops the File menu for the menu item, and finds the tool button for the toolbar
    // action.
    EXPECT_EQ(shownToolTip(window, actions[8]), "Capture One is not running.");
    EXPECT_EQ(shownToolTip(window, content(window).setOverlayAction()),
              "Capture One is not running.");
    EXPECT_EQ(shownToolTip(window, actions[7]), "(none)"); // the other items have none
}

TEST_F(ContentViewTest, AddButtonAppendsOrNestsAndKeepsTheSelection) {
    DocumentWindow* window = newWindow();
    ContentView& view = content(window);
    overlay::OverlayGen& overlay = overlayOf(window);
    // A new window has no selection, so remove starts disabled.
    EXPECT_FALSE(view.removeButton()->isEnabled());

    // With nothing selected, add appends a top-level frame line of width 1 with a fresh id, and
    // marks the document edited.
    view.addButton()->click();
    ASSERT_EQ(overlay.ratios().size(), 2u);
    EXPECT_EQ(overlay.ratios()[1].width, 1);
    EXPECT_NE(overlay.ratios()[1].id, overlay.ratios()[0].id);
    EXPECT_TRUE(window->isDocumentEdited());

    // Nest twice under the second frame line, then under its nested one.
    const AspectRatio parent = overlay.ratios()[1];
    // With a selection, add nests under it instead of appending. The top-level count stays 2 while
    // the selected line gains two children, and the selection stays on the parent.
    view.setSelection(parent);
    view.addButton()->click();
    view.addButton()->click();
    ASSERT_EQ(overlay.ratios().size(), 2u);
    ASSERT_TRUE(overlay.ratios()[1].children.has_value());
    ASSERT_EQ(overlay.ratios()[1].children->size(), 2u);
    EXPECT_EQ(view.selection(), parent);

    const AspectRatio nested = overlay.ratios()[1].children->at(1);
    // A nested selection nests one level deeper. Afterwards the selection is matched by id only,
    // since the line has changed by gaining a child.
    view.setSelection(nested);
    view.addButton()->click();
    const AspectRatio& after = overlay.ratios()[1].children->at(1);
    ASSERT_TRUE(after.children.has_value());
    EXPECT_EQ(after.children->size(), 1u);
    EXPECT_EQ(view.selection()->id, nested.id);
}

TEST_F(ContentViewTest, RemoveButtonRemovesTheSelectedFrameLineEvenAfterItWasEdited) {
    DocumentWindow* window = newWindow();
    ContentView& view = content(window);
    overlay::OverlayGen& overlay = overlayOf(window);
    std::vector<AspectRatio> ratios = overlay.ratios();
    AspectRatio second = AspectRatio::defaultRatio();
    // The second top-level line carries a nested child, so removing it removes a whole subtree.
    second.children = std::vector{AspectRatio::defaultRatio()};
    ratios.push_back(second);
    overlay.setRatios(ratios);

    // The view holds a copy of second as it was at this point.
    view.setSelection(second);
    EXPECT_TRUE(view.removeButton()->isEnabled());
    // The frame line changes after the list reported it: the held copy is out of date.
    ratios[1].width = 16;
    ratios[1].height = 9;
    overlay.setRatios(ratios);

    // Removal must not need the held copy to equal the current line. Afterwards only the first
    // line remains, the selection is empty and remove is off.
    view.removeButton()->click();
    ASSERT_EQ(overlay.ratios().size(), 1u);
    EXPECT_EQ(overlay.ratios()[0].id, ratios[0].id);
    EXPECT_FALSE(view.selection().has_value());
    EXPECT_FALSE(view.removeButton()->isEnabled());
}

TEST_F(ContentViewTest, TabGoesFromTheListToTheAddAndRemoveButtons) {
    DocumentWindow* window = newWindow();
    ContentView& view = content(window);
    overlay::OverlayGen& overlay = overlayOf(window);
    // Key events and focus need an active window; the wait fails the test after the hang timeout.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::hangTimeoutMs));
    // The tab chain starts at the outline view inside the frame-line list.
    QWidget* list = view.frameLineList()->outlineView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.addButton());
    // Space on the add button adds a frame line; with none selected the remove button is off,
    // and Tab passes it by.
    QTest::keyClick(view.addButton(), Qt::Key_Space);
    EXPECT_EQ(overlay.ratios().size(), 2u);
    QTest::keyClick(view.addButton(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), view.removeButton());

    // With a line selected, remove is enabled, so two Tabs from the list reach it: first add, then
    // remove.
    view.setSelection(overlay.ratios()[1]);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.removeButton());
    QTest::keyClick(view.removeButton(), Qt::Key_Space);
    EXPECT_EQ(overlay.ratios().size(), 1u);
    // The remove button turns off: the focus goes back to the list.
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Back from the add button to the list; a click does not take the focus.
    view.addButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.addButton(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), list);
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Remove had left one line, so the click added one again, giving 2.
    EXPECT_EQ(overlay.ratios().size(), 2u);
}

TEST_F(ContentViewTest, SavedDocumentReopensAsAnEqualOverlay) {
    // QPointer compares against the live window, and would read null if it had been deleted.
    QPointer<DocumentWindow> window = newWindow();
    std::vector<AspectRatio> ratios = overlayOf(window).ratios();
    // A 16 × 9 frame line with colours and both grid kinds set, so the round trip covers more than
    // the default fields.
    ratios.push_back(AspectRatio(16, 9, pictor::Color(0, 0, 1, 1), pictor::Color::clear(), 4,
                                 GridType::divisor(3), GridType::pixels(20), std::nullopt));
    overlayOf(window).setRatios(ratios);
    ASSERT_TRUE(
        app.documents().saveTo(*window, path("saved.vistrel"), overlay::utTypeAspectRatio()));
    // Saving names the window after the file; [*] is Qt's placeholder for the modified marker.
    EXPECT_EQ(window->windowTitle(), "saved.vistrel[*]");

    QFile file(path("saved.vistrel"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first 8 bytes are the binary property-list signature.
    EXPECT_TRUE(file.read(8) == "bplist00");

    // Reopening an open file brings back its window; a second copy opens on its own.
    EXPECT_EQ(app.documents().openDocument(path("saved.vistrel")), window);
    ASSERT_TRUE(QFile::copy(path("saved.vistrel"), path("copy.vistrel")));
    DocumentWindow* reopened = app.documents().openDocument(path("copy.vistrel"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, window);
    // The copy is read back from disk, so equality shows that save and load keep every field of
    // the overlay.
    EXPECT_TRUE(overlayOf(reopened) == overlayOf(window));
}

TEST_F(ContentViewTest, ExportWritesThePngWithItsAttributeAndLogsThePath) {
    DocumentWindow* window = newWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::hangTimeoutMs));
    std::vector<AspectRatio> ratios = overlayOf(window).ratios();
    ratios.push_back(AspectRatio(16, 9, pictor::Color(0, 0, 1, 1), pictor::Color::clear(), 4,
                                 GridType::none(), GridType::none(), std::nullopt));
    overlayOf(window).setRatios(ratios);
    // The edited flag is cleared so the test can show that export leaves it untouched.
    window->setDocumentEdited(false);

    // The target name holds a space and a percent sign, and is used as is in the dialog and the
    // log.
    const QString target = path("100% done.png");
    QString suggested;
    testsupport::LogCapture log;
    {
        // The one answer records the name the save panel suggests, checks that it offers a single
        // filter, and then chooses target.
        ModalAnswers answers({[&](QWidget* dialog) {
            if (auto* panel = qobject_cast<QFileDialog*>(dialog)) {
                if (auto* name = panel->findChild<QLineEdit*>("fileNameEdit"))
                    suggested = name->text();
                EXPECT_EQ(panel->nameFilters().size(), 1);
            }
            chooseFile(target)(dialog);
        }});
        // The File menu's Ctrl+E reaches the window's editor.
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(answers.seen(), 1);
    }
    // The suggested name lists the frame lines' ratios: 1x1 for the default one, 16x9 for the
    // added one.
    EXPECT_EQ(suggested, "overlay_1x1_16x9");
    EXPECT_TRUE(log.contains("Exported the PNG to " + target));

    // The document keeps its own state: still untitled and unedited.
    EXPECT_FALSE(window->filePath().has_value());
    EXPECT_FALSE(window->isDocumentEdited());

    // Python reads the user.vistrel.aspect-ratio extended attribute from the PNG and parses it as
    // a property list. It prints the image size, the number of frame lines and the second line's
    // width; 16.0 shows the width is stored as a real.
    const auto result = testsupport::runPython(QStringLiteral(R"(
import os, plistlib, sys
from PIL import Image
doc = plistlib.loads(os.getxattr(sys.argv[1], "user.vistrel.aspect-ratio"))
print(Image.open(sys.argv[1]).size, len(doc["ratios"]), doc["ratios"][1]["width"])
)"),
                                               {}, {target});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "(3000, 2000) 2 16.0\n");

    // The exported PNG opens as a document of PNG type whose overlay equals the source's.
    DocumentWindow* reopened = app.documents().openDocument(target);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->fileType(), UTType::png());
    EXPECT_TRUE(overlayOf(reopened) == overlayOf(window));
}

TEST_F(ContentViewTest, AnOrdinaryPngDoesNotOpenAndSaysWhy) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(path("photo.png")));
    // The single answer clicks OK on the error dialog; messages() keeps the dialog's text.
    ModalAnswers answers({clickButton(QStringLiteral("OK"))});
    EXPECT_EQ(app.documents().openDocument(path("photo.png")), nullptr);
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_EQ(answers.messages()[0], "The document “photo.png” could not be opened.\n"
                                     "The file does not contain frame line information.\n\n"
                                     "Only PNGs exported by Vistrels may be edited.");
    // A failed open leaves no window behind.
    EXPECT_TRUE(app.documents().windows().isEmpty());
}

TEST_F(ContentViewTest, FailedExportIsPresented) {
    DocumentWindow* window = newWindow();
    // With this 0.5 × 100 size, the export fails after the save panel. Two dialogs are seen, the
    // panel and the error that OK closes, and no file is written.
    overlayOf(window).setSize(pictor::Size(0.5, 100.0, 0.0));
    ModalAnswers answers({chooseFile(path("empty.png")), clickButton(QStringLiteral("OK"))});
    content(window).exportPNG();
    EXPECT_EQ(answers.seen(), 2);
    EXPECT_FALSE(QFile::exists(path("empty.png")));
}

TEST_F(ContentViewTest, ClosingAnEditedOverlayAsksAndCancelKeepsItOpen) {
    QPointer<DocumentWindow> window = newWindow();
    EXPECT_FALSE(window->isWindowModified());
    // Changing the background marks the window modified.
    overlayOf(window).setBackgroundColor(pictor::Color(1, 1, 1, 1));
    EXPECT_TRUE(window->isWindowModified());
    {
        // Cancel on the save prompt makes close() return false.
        ModalAnswers answers({clickButton(QStringLiteral("Cancel"))});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(answers.seen(), 1);
    }
    // Deferred deletes are run, so if the window had been scheduled for deletion the QPointer
    // would now be null.
    flushDeletes();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
