/*
 * Runs the Set as Overlay command and PNG export end to end in a live application. Each test makes
 * document windows with plain frame lines and activates one, which lets the application find the
 * target application among the simulated running ones. It then presses Shift+Ctrl+E or triggers
 * the toolbar action. The command renders the overlay, writes it as overlay_<ratios>.png into an
 * owner-only folder, and passes the path to a recorded scripting call. ModalAnswers answers the
 * alerts and dialogs, and StandardOutput captures what is printed.
 */
#include "DesktopKeyBindings.h"
#include "FrameLines.h"
#include "LogCapture.h"
#include "MenuItems.h"
#include "ModalDialogs.h"
#include "OtherUser.h"
#include "ScopedVariable.h"
#include "ScriptingTestSupport.h"
#include "WindowEvents.h"

#include <CaptureOne/CaptureOneVersion.h>
#include <app/AppDelegate.h>
#include <app/ContentView.h>
#include <app/SetOverlayAction.h>
#include <app/ViewModel.h>
#include <app/VistrelApp.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/NumberField.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using overlay::AspectRatio;
using platform::AEDescriptor;
using platform::DocumentWindow;
using testsupport::clickButton;
using testsupport::ModalAnswers;
using vistrels::ContentView;
using vistrels::ViewModel;

namespace {

AspectRatio ratio(double width, double height) {
    // The sides given here reappear in file names, so 16 and 9 become "16x9".
    return testsupport::plainFrameLine(width, height, 2);
}

// Collects what is written to standard output while it lives, and passes it on at the end (test
// failures among it).
class StandardOutput {
public:
    StandardOutput() {
        EXPECT_TRUE(file_.open());
        // Flushing first keeps output buffered earlier out of the file. Descriptor 1 is duplicated
        // so that the destructor can restore it.
        std::fflush(stdout);
        previous_ = ::dup(STDOUT_FILENO);
        EXPECT_GE(::dup2(file_.handle(), STDOUT_FILENO), 0);
    }
    ~StandardOutput() {
        // The capture is read before descriptor 1 is restored, then written to the real output, so
        // lines printed meanwhile, test failures among them, still appear.
        const std::string written = text();
        ::dup2(previous_, STDOUT_FILENO);
        ::close(previous_);
        std::fwrite(written.data(), 1, written.size(), stdout);
    }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;
    // Flushes, then reads the whole file again by name, so each call returns everything written so
    // far, not just what is new.
    std::string text() {
        std::fflush(stdout);
        QFile written(file_.fileName());
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll().toStdString();
    }

private:
    QTemporaryFile file_;
    int previous_ = -1;
};

class ImportExportCommandsTest : public ::testing::Test {
protected:
    ImportExportCommandsTest() {
        running.setBundleIdentifiers(
            {captureone::CaptureOneVersion(captureone::CaptureOneVersion::v21).bundleID()});
    }
    ~ImportExportCommandsTest() override {
        // Runs while runtimeVariable still holds XDG_RUNTIME_DIR. Windows are marked unedited so
        // quitting needs no save prompt, and a ModalAnswers with no answers is in place meanwhile.
        // Posted deferred deletes are then run so the windows are gone before the members are
        // destroyed.
        ModalAnswers refuse({});
        for (DocumentWindow* window : app.documents().windows())
            window->setDocumentEdited(false);
        app.documents().quit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DocumentWindow* window(std::vector<AspectRatio> ratios) {
        DocumentWindow* w = app.documents().newDocument();
        overlayOf(w).setRatios(std::move(ratios));
        // Marked unedited so that setting the ratios does not count as an unsaved change.
        w->setDocumentEdited(false);
        return w;
    }
    static overlay::OverlayGen& overlayOf(DocumentWindow* w) {
        // The cast relies on each window's document being the application's ViewModel.
        return static_cast<ViewModel&>(w->document()).overlay();
    }
    static ContentView& content(DocumentWindow* w) {
        return *static_cast<ContentView*>(w->centralWidget());
    }
    static QAction* fileItem(DocumentWindow* w, const QString& title) {
        QMenu* file = testsupport::menuNamed(*w->menuBar(), "File");
        return file ? testsupport::menuItem(*file, title) : nullptr;
    }
    static void setAsOverlay(DocumentWindow* w) {
        // Activating first gives the window focus, so the shortcut reaches it.
        testsupport::activate(w);
        QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QString folder() const { return runtime.filePath("vistrels"); }
    QString file(const QString& name) const { return folder() + u'/' + name; }
    // Returns empty bytes when the file cannot be opened, so a missing file never equals a render.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir runtime;
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
    vistrels::VistrelApp app;
    // The application's runtime folder, from when it is made until the windows are closed.
    const testsupport::ScopedVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path()};
};

TEST_F(ImportExportCommandsTest, MenuItemAndToolbarButtonHandTheRenderedPngToCaptureOne) {
    DocumentWindow* w = window({ratio(16, 9), ratio(4, 3)});
    QAction* item = fileItem(w, "Set as Overlay");
    ASSERT_NE(item, nullptr);
    QAction* button = content(w).setOverlayAction();
    // Off, they say why; on, what they do.
    for (QAction* action : {item, button}) {
        // Before any activation no target is running, so both actions are off and give the reason
        // in both tips.
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), "Capture One is not running.");
        EXPECT_EQ(action->statusTip(), "Capture One is not running.");
    }
    testsupport::activate(w); // the application becomes active and finds Capture One 21
    for (QAction* action : {item, button}) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), "Set the rendered PNG as the overlay in Capture One");
        EXPECT_EQ(action->statusTip(), "Set the rendered PNG as the overlay in Capture One");
    }

    setAsOverlay(w);
    // The name joins the ratios: 16∶9 and 4∶3 give overlay_16x9_4x3.png.
    const QString path = file("overlay_16x9_4x3.png");
    EXPECT_EQ(contents(path), overlayOf(w).render());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    // The folder the command made must be open to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(component->calls.size(), 1u);
    EXPECT_EQ(component->calls[0].name, "setOverlay");
    EXPECT_EQ(component->calls[0].args, std::vector{AEDescriptor::withString(path)});
    EXPECT_TRUE(component->calls[0].source.contains("com.captureone.captureone14"));

    // The toolbar button does the same; the file of that name is replaced.
    overlayOf(w).setBackgroundColor(pictor::Color(0, 0, 1, 1));
    // The same ratios give the same name, so the first file is overwritten with the render that
    // has the new background.
    content(w).setOverlayAction()->trigger();
    EXPECT_EQ(contents(path), overlayOf(w).render());
    EXPECT_EQ(component->calls.size(), 2u);

    // Without frame lines the description is empty, so the name is overlay_.png.
    overlayOf(w).setRatios({});
    content(w).setOverlayAction()->trigger();
    EXPECT_TRUE(QFile::exists(file("overlay_.png")));
    EXPECT_EQ(component->calls.back().args,
              std::vector{AEDescriptor::withString(file("overlay_.png"))});
    // Only the two named files remain: writing leaves no temporary or hidden file behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"overlay_.png", "overlay_16x9_4x3.png"}));
}

TEST_F(ImportExportCommandsTest, CaptureOneQuittingAfterActivationMeansNothingIsWritten) {
    DocumentWindow* w = window({ratio(16, 9)});
    testsupport::activate(w);
    ASSERT_TRUE(fileItem(w, "Set as Overlay")->isEnabled());
    // The target quits after activation. The item still looks enabled, but the command must find
    // nothing running, and then make no folder, make no call, show no alert and print nothing.
    running.set({});
    StandardOutput out;
    ModalAnswers answers({});
    setAsOverlay(w);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(component->calls.empty());
    EXPECT_EQ(answers.seen(), 0);
    EXPECT_EQ(out.text(), "");
}

TEST_F(ImportExportCommandsTest, FailuresArePrintedThenShownAndStopTheLaterSteps) {
    DocumentWindow* w = window({ratio(16, 9)});
    testsupport::activate(w);
    component->replies["setOverlay"] = testsupport::RecordingScriptingComponent::error(
        platform::Value(QStringLiteral("Capture One got an error: No document.")),
        platform::Value(-1728));
    const QString path = file("overlay_16x9.png");
    {
        StandardOutput out;
        std::string printedBeforeAlert;
        ModalAnswers answers({[&](QWidget* alert) {
            // Takes the output at the moment the alert appears, because the error must already be
            // printed by then.
            printedBeforeAlert = out.text();
            clickButton("OK")(alert);
        }});
        setAsOverlay(w);
        // Three lines are printed: the message, the handler with its argument as a text
        // descriptor, and "No suggested recovery". The alert shows only the first two.
        const std::string lines = "Capture One got an error: No document.\n"
                                  "Error Executing handler 'setOverlay' with ['utxt'(\"" +
                                  path.toStdString() + "\")]\nNo suggested recovery\n";
        EXPECT_EQ(printedBeforeAlert, lines);
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(answers.messages()[0], "Capture One got an error: No document.\n"
                                         "Error Executing handler 'setOverlay' with ['utxt'(\"" +
                                             path + "\")]");
    }
    // The written file is kept even though the scripting call failed.
    EXPECT_TRUE(QFile::exists(path)); // the file stays

    // A render failure writes nothing and leaves Capture One alone.
    component->calls.clear();
    // A width of 0.5 makes the render fail, so an alert is shown and output printed, but no call
    // is made.
    overlayOf(w).setSize(pictor::Size(0.5, 100, 0));
    {
        StandardOutput out;
        ModalAnswers answers({clickButton("OK")});
        setAsOverlay(w);
        EXPECT_EQ(answers.seen(), 1);
        EXPECT_NE(out.text(), "");
    }
    EXPECT_TRUE(component->calls.empty());

    // A temporary folder that others can reach is not used.
    overlayOf(w).setSize(pictor::Size(300, 200, 0));
    // Once loosened to 755, the existing folder is refused, and the message gives both modes in
    // octal.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    {
        StandardOutput out;
        ModalAnswers answers({clickButton("OK")});
        setAsOverlay(w);
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(answers.messages()[0],
                  "The temporary folder “" + folder() +
                      "” cannot be used.\nIts permissions are 755; only its owner may have "
                      "access (700).");
    }
    EXPECT_TRUE(component->calls.empty());
}

TEST_F(ImportExportCommandsTest, APlantedLinkAtTheFileNameIsReplacedNotFollowed) {
    DocumentWindow* w = window({ratio(3, 2)});
    testsupport::activate(w);
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    // A symbolic link sits at the overlay's file name. Writing must replace the link itself and
    // leave the file it points to untouched.
    ASSERT_TRUE(QFile::link(victim, file("overlay_3x2.png")));
    setAsOverlay(w);
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_FALSE(QFileInfo(file("overlay_3x2.png")).isSymLink());
    EXPECT_EQ(contents(file("overlay_3x2.png")), overlayOf(w).render());
}

TEST_F(ImportExportCommandsTest, AnOverlayTooLongToBeAFileNameIsSetUnderAShortenedName) {
    std::vector<AspectRatio> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(ratio(16, 9));
    DocumentWindow* w = window(std::move(lines));
    testsupport::activate(w);
    const QString description = overlayOf(w).description();
    // With 60 ratios, the description plus the four characters of ".png" exceeds NAME_MAX, so
    // overlayFileName must shorten the name while keeping its start.
    ASSERT_GT(description.size() + 4, NAME_MAX);
    setAsOverlay(w);
    const QString name = vistrels::overlayFileName(description);
    EXPECT_TRUE(name.startsWith("overlay_16x9_16x9_")) << name.toStdString();
    EXPECT_EQ(contents(file(name)), overlayOf(w).render());
    ASSERT_EQ(component->calls.size(), 1u);
    EXPECT_EQ(component->calls[0].args, std::vector{AEDescriptor::withString(file(name))});
    // Only the shortened file exists, with no full-length attempt left over.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

TEST_F(ImportExportCommandsTest, AnotherUsersFolderAtTheSharedNameDoesNotBlockIt) {
    if (!testsupport::canActAsOtherUser())
        GTEST_SKIP() << "acting as another user needs root";
    // No runtime folder: the folder's name in the shared temporary folder, taken by another user.
    QTemporaryDir shared;
    // 01777 makes the shared folder world-writable with the sticky bit, as a system temporary
    // folder is.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    // Without XDG_RUNTIME_DIR, the command looks in TMPDIR for a folder named vistrels-<euid>,
    // which another user makes first, world-writable.
    const testsupport::ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    const testsupport::ScopedVariable tmpdir("TMPDIR", shared.path());
    const QString taken = shared.filePath(QStringLiteral("vistrels-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(taken);
    ASSERT_TRUE(testsupport::asOtherUser([&] {
        return ::mkdir(native.constData(), 0777) == 0 && ::chmod(native.constData(), 0777) == 0;
    }));

    DocumentWindow* w = window({ratio(16, 9)});
    testsupport::activate(w);
    ModalAnswers answers({});
    setAsOverlay(w);
    setAsOverlay(w);
    EXPECT_EQ(answers.seen(), 0);
    // The command uses one folder named after the taken one with a dash suffix, and the second
    // command reuses it: exactly one such folder exists.
    const QStringList own = QDir(shared.path()).entryList({QFileInfo(taken).fileName() + "-*"});
    ASSERT_EQ(own.size(), 1);
    const QString path = shared.filePath(own[0] + "/overlay_16x9.png");
    EXPECT_EQ(contents(path), overlayOf(w).render());
    ASSERT_EQ(component->calls.size(), 2u);
    EXPECT_EQ(component->calls[0].args, std::vector{AEDescriptor::withString(path)});
    EXPECT_EQ(component->calls[1].args, component->calls[0].args);
    // The other user's folder is left as it was.
    struct stat info {};
    // lstat does not follow a link. The other user's folder keeps its owner and its 0777 mode, and
    // nothing is written into it.
    ASSERT_EQ(::lstat(native.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, testsupport::otherUser);
    EXPECT_EQ(info.st_mode & 07777, 0777u);
    EXPECT_TRUE(QDir(taken).isEmpty());
}

TEST_F(ImportExportCommandsTest, KeyboardCommandsGoToTheFocusedWindowEvenFromANumberField) {
    DocumentWindow* first = window({ratio(16, 9)});
    DocumentWindow* second = window({ratio(21, 9)});
    testsupport::activate(second);
    setAsOverlay(second);
    testsupport::activate(first);
    setAsOverlay(first);
    // Each command goes to the active window: the second window's call comes first with 21x9, then
    // the first window's with 16x9.
    ASSERT_EQ(component->calls.size(), 2u);
    EXPECT_EQ(component->calls[0].args,
              std::vector{AEDescriptor::withString(file("overlay_21x9.png"))});
    EXPECT_EQ(component->calls[1].args,
              std::vector{AEDescriptor::withString(file("overlay_16x9.png"))});

    // Ctrl+E in a number field of the second window, which takes Ctrl+E as the desktops bind it.
    testsupport::activate(second);
    const auto fields = content(second).inspectorPane()->findChildren<platform::NumberField*>();
    ASSERT_FALSE(fields.isEmpty());
    platform::NumberField* field = fields.front();
    // Makes the field take Ctrl+E as end of line. Ctrl+E must still open the export dialog for
    // that field's window and leave the cursor at 0.
    new testsupport::EndOfLineOnCtrlE(field);
    field->setFocus();
    field->setCursorPosition(0);
    QWidget* panelWindow = nullptr;
    ModalAnswers answers({[&](QWidget* dialog) {
        panelWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        EXPECT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        // Rejecting the save dialog cancels the export, so nothing is written.
        static_cast<QDialog*>(dialog)->reject();
    }});
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(answers.seen(), 1);
    EXPECT_EQ(panelWindow, second);
    EXPECT_EQ(field->cursorPosition(), 0);
    // Shift+Ctrl+E from the field sets the overlay too.
    testsupport::activate(second);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // Counts three calls: the two made earlier plus this one.
    EXPECT_EQ(component->calls.size(), 3u);
}

TEST_F(ImportExportCommandsTest, AFailedExportIsShownThenPrinted) {
    DocumentWindow* w = window({ratio(16, 9)});
    overlayOf(w).setSize(pictor::Size(0.5, 100, 0));
    StandardOutput out;
    std::string printedBeforeAlert = "unset";
    // The first answer picks x.png in the save dialog. The second records the output at the alert,
    // then dismisses it.
    ModalAnswers answers({testsupport::chooseFile(runtime.filePath("x.png")), [&](QWidget* alert) {
                              printedBeforeAlert = out.text();
                              clickButton("OK")(alert);
                          }});
    content(w).exportPNG();
    EXPECT_EQ(answers.seen(), 2);
    // (The outline view prints its own lines meanwhile.)
    const std::string error = "The picture could not be made.";
    // The error text must not be printed before the alert; it must appear afterwards.
    EXPECT_EQ(printedBeforeAlert.find(error), std::string::npos) << printedBeforeAlert;
    EXPECT_NE(out.text().find(error), std::string::npos);
    // A failed render leaves no file at the chosen path.
    EXPECT_FALSE(QFile::exists(runtime.filePath("x.png")));
}

} // namespace
