/*
 * Tests a document group: creating, opening, saving, closing and quitting file documents, its
 * menus, file panels and exports, the About panel and action dispatch by name. NoteDocument keeps
 * plain bytes and throws GenericError when asked to read or write certain contents, which lets the
 * tests reach the failure paths. NoteEditor is the content widget of each window. The fixture
 * builds a group for the note type over a fresh temporary directory, and its destructor clears
 * edited marks and quits. Message boxes and file panels are answered by a ModalAnswers that must
 * exist before the call that shows them.
 */
#include "HangTimeout.h"
#include "MenuItems.h"
#include "ModalDialogs.h"
#include "ScopedVariable.h"
#include "TestFiles.h"
#include "WindowEvents.h"

#include <platform/AppKit/AboutPanel.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/AppKit/FileExporter.h>
#include <platform/AppKit/FilePanels.h>
#include <platform/AppKit/Responder.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/ErrorTexts.h>
#include <platform/Foundation/UserDefaults.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <Python.h>

using namespace platform;
using testsupport::chooseFile;
using testsupport::clickButton;
using testsupport::flushDeletes;
using testsupport::menuItem;
using testsupport::menuNamed;
using testsupport::menuTitles;
using testsupport::ModalAnswers;
using testsupport::shownText;
using testsupport::writeFile;

namespace {

// Built once on first call and shared by every test, so checks such as fileType() == noteType()
// compare the same type.
const UTType& noteType() {
    static const UTType type = UTType::exportedAs(QStringLiteral("vistrel.aspect-ratio"));
    return type;
}

// A document of plain bytes; "garbled…" files do not read, the text "unwritable" does not write.
class NoteDocument : public FileDocument {
    Q_OBJECT
public:
    // The note type is first and PNG second. The close test picks filter index 1 and expects
    // draft.png, which matches this order.
    static std::vector<UTType> readableContentTypes() { return {noteType(), UTType::png()}; }
    // Writing accepts the same two types, so a saved or exported PNG holds just the note's bytes.
    static std::vector<UTType> writableContentTypes() { return readableContentTypes(); }

    NoteDocument() = default;
    // Throws when the file gives no regular contents or its bytes start with "garbled". The
    // group's open-failure message then shows only the second and third texts: the reason, a blank
    // line, and the suggestion.
    explicit NoteDocument(const FileDocumentReadConfiguration& configuration) {
        const std::optional<QByteArray> contents = configuration.file.regularFileContents();
        if (!contents || contents->startsWith("garbled"))
            throw GenericError(QStringLiteral("The note cannot be read."),
                               QStringLiteral("The note is garbled."),
                               QStringLiteral("Write it again."));
        text = *contents;
    }

    void edit(const QByteArray& newText) {
        // The window marks itself edited from this signal, as the title test checks through
        // isDocumentEdited.
        emit documentChanged();
        text = newText;
    }

    // The text "unwritable" throws, so save and export failures can be tested. Any other text is
    // wrapped as a regular file, with an extended attribute that holds the identifier of the
    // content type being written.
    FileWrapper fileWrapper(const FileDocumentWriteConfiguration& configuration) const override {
        if (text == "unwritable")
            throw GenericError(QStringLiteral("The note cannot be written."),
                               QStringLiteral("The note refuses."),
                               QStringLiteral("Edit it first."));
        FileWrapper wrapper = FileWrapper::regularFile(text);
        // The wrapper's own attributes are copied first, so the extended attributes are added to
        // them rather than replacing them.
        Dictionary attributes = wrapper.fileAttributes();
        Dictionary extended;
        extended.set(QStringLiteral("vistrel.note"),
                     Value(configuration.contentType.identifier().toUtf8()));
        attributes.set(QStringLiteral("NSFileExtendedAttributes"), Value(std::move(extended)));
        wrapper.setFileAttributes(std::move(attributes));
        return wrapper;
    }

    QByteArray text = "new note";
};

// An editor with a text field that answers exportPNG().
class NoteEditor : public QWidget {
    Q_OBJECT
public:
    // The field is a child of the editor and is deleted with it. The edit menu test focuses it to
    // drive Select All, Copy, Delete and Undo.
    explicit NoteEditor(QWidget* parent = nullptr) : QWidget(parent), field(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
    }
    QLineEdit* field;
    // Counts calls to exportPNG(); the responder test reads it to see which widget received the
    // action.
    int exports = 0;

public slots:
    // Being a slot puts exportPNG() in the meta-object, so it can be invoked by its signature
    // string through sendAction.
    void exportPNG() { ++exports; }
};

NoteDocument& note(DocumentWindow* window) {
    // The cast holds because the group is built only for NoteDocument, so every window's document
    // is one.
    return static_cast<NoteDocument&>(window->document());
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives "<missing>", so a contents check also fails when the file
    // was never written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DocumentGroupTest : public ::testing::Test {
protected:
    // Every new or opened document gets a fresh NoteEditor as its content. The directory is kept
    // as a string, and path() names files inside it.
    DocumentGroupTest()
        : group(DocumentType::of<NoteDocument>(noteType()),
                [](FileDocument&, DocumentWindow&) { return new NoteEditor; }),
          dir(testsupport::temporaryDirectory()) {}
    ~DocumentGroupTest() override {
        // An empty answer list rejects or closes any dialog that still appears. Clearing every
        // edited mark first lets quit close all windows without asking, and flushDeletes runs
        // before the next test starts.
        ModalAnswers refuse({});
        for (DocumentWindow* window : group.windows())
            window->setDocumentEdited(false);
        group.quit();
        flushDeletes();
    }
    QString path(const QString& name) const { return QDir(dir).filePath(name); }

    DocumentGroup group;
    QString dir;
};

TEST_F(DocumentGroupTest, TitleShowsNameAndEditedMarkUntilSaved) {
    DocumentWindow* first = group.newDocument();
    DocumentWindow* second = group.newDocument();
    // Untitled documents are numbered from the second one on; [*] is Qt's placeholder, shown only
    // while the window is modified.
    EXPECT_EQ(first->windowTitle(), "Untitled[*]");
    EXPECT_EQ(second->windowTitle(), "Untitled 2[*]");
    EXPECT_EQ(first->fileType(), noteType());
    EXPECT_FALSE(first->isWindowModified());

    note(first).edit("changed");
    EXPECT_TRUE(first->isDocumentEdited());
    EXPECT_TRUE(first->isWindowModified());
    EXPECT_FALSE(second->isDocumentEdited());

    // After saveTo the window has a file, so the title becomes the file name and the edited mark
    // clears.
    ASSERT_TRUE(group.saveTo(*first, path("saved.vistrel"), noteType()));
    EXPECT_EQ(first->windowTitle(), "saved.vistrel[*]");
    EXPECT_FALSE(first->isWindowModified());
    EXPECT_EQ(first->filePath(), path("saved.vistrel"));
    EXPECT_EQ(contentsOf(path("saved.vistrel")), "changed");

    // The wrapper's extended attribute reaches the file.
    const FileWrapper read = FileWrapper::read(path("saved.vistrel"));
    // find returns null for an absent key, hence the check before each dereference.
    const Value* extended = read.fileAttributes().find(QStringLiteral("NSFileExtendedAttributes"));
    ASSERT_TRUE(extended && extended->isDictionary());
    const Value* tag = extended->toDictionary().find(QStringLiteral("vistrel.note"));
    ASSERT_TRUE(tag && tag->isData());
    // The tag holds the identifier of the content type used for this save, here the note type.
    EXPECT_EQ(tag->toData(), "vistrel.aspect-ratio");

    // Saving again writes to the same file without asking.
    note(first).edit("again");
    ModalAnswers none({});
    EXPECT_TRUE(group.save(*first));
    // With no answers listed, seen() counts any dialog at all, so zero shows that save asked
    // nothing for a document that already has a file.
    EXPECT_EQ(none.seen(), 0);
    EXPECT_EQ(contentsOf(path("saved.vistrel")), "again");
}

TEST_F(DocumentGroupTest, FailedSaveKeepsTheFileAndTheEditedMark) {
    DocumentWindow* window = group.newDocument();
    note(window).edit("good");
    ASSERT_TRUE(group.saveTo(*window, path("keep.vistrel"), noteType()));
    note(window).edit("unwritable");

    // The failure message starts with the group's own sentence, naming the document and the
    // target, then gives the document's reason and suggestion. OK dismisses it.
    ModalAnswers answers({clickButton(QStringLiteral("OK"))});
    EXPECT_FALSE(group.save(*window));
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_EQ(answers.messages()[0],
              "The document “keep.vistrel” could not be saved as “keep.vistrel”.\n"
              "The note refuses.\n\nEdit it first.");
    EXPECT_EQ(contentsOf(path("keep.vistrel")), "good");
    EXPECT_TRUE(window->isDocumentEdited());
    // The folder still holds only the original file, so the failed write left no partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"keep.vistrel"});
}

TEST_F(DocumentGroupTest, OpenFailuresShowTheReasonAndOpenNothing) {
    writeFile(path("garbled.vistrel"), "garbled bytes");
    writeFile(path("note.txt"), "text");
    // The garbled note fails in NoteDocument's constructor. The .txt file is refused because no
    // readable type claims that extension, and that message names the program.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {"garbled.vistrel", "The document “garbled.vistrel” could not be opened.\n"
                            "The note is garbled.\n\nWrite it again."},
        {"note.txt", "The document “note.txt” could not be opened.\n"
                     "vistrels-tests cannot open files in the “txt” format."},
    };
    for (const auto& c : cases) {
        ModalAnswers answers({clickButton(QStringLiteral("OK"))});
        // A failed open returns null and shows exactly one message.
        EXPECT_EQ(group.openDocument(path(c.file)), nullptr) << c.file.toStdString();
        ASSERT_EQ(answers.messages().size(), 1) << c.file.toStdString();
        EXPECT_EQ(answers.messages()[0], c.message);
    }
    {
        // A file that is not there fails with the file system's reason.
        ModalAnswers answers({clickButton(QStringLiteral("OK"))});
        EXPECT_EQ(group.openDocument(path("absent.vistrel")), nullptr);
        ASSERT_EQ(answers.messages().size(), 1);
        // Only the start is checked, because the file system's reason text is not fixed here.
        EXPECT_TRUE(answers.messages()[0].startsWith(
            "The document “absent.vistrel” could not be opened.\n"));
    }
    EXPECT_TRUE(group.windows().isEmpty());
}

TEST_F(DocumentGroupTest, OpeningAnOpenFileShowsItsWindow) {
    writeFile(path("a.vistrel"), "alpha");
    DocumentWindow* window = group.openDocument(path("a.vistrel"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(note(window).text, "alpha");
    EXPECT_EQ(window->windowTitle(), "a.vistrel[*]");
    // A path with "./" names the same file, so the group returns the window already open instead
    // of opening a second one.
    EXPECT_EQ(group.openDocument(QDir(dir).filePath("./a.vistrel")), window);
    EXPECT_EQ(group.windows().size(), 1);
}

TEST_F(DocumentGroupTest, LaunchOpensEachFileOrANewDocument) {
    writeFile(path("one.vistrel"), "one");
    writeFile(path("two.png"), "two");
    // Windows are created in list order. The .png file opens with the PNG type even though its
    // bytes are plain text, so the type follows the extension.
    group.launch({path("one.vistrel"), path("two.png")});
    ASSERT_EQ(group.windows().size(), 2);
    EXPECT_EQ(group.windows()[0]->fileType(), noteType());
    EXPECT_EQ(group.windows()[1]->fileType(), UTType::png());
    EXPECT_EQ(note(group.windows()[1]).text, "two");
}

TEST_F(DocumentGroupTest, LaunchWithoutAReadableFileMakesANewDocument) {
    writeFile(path("bad.vistrel"), "garbled");
    ModalAnswers answers({clickButton(QStringLiteral("OK"))});
    // The unreadable file shows one error, and launch then falls back to an untitled document, so
    // one window is still open.
    group.launch({path("bad.vistrel")});
    EXPECT_EQ(answers.seen(), 1);
    ASSERT_EQ(group.windows().size(), 1);
    EXPECT_FALSE(group.windows()[0]->filePath().has_value());
}

TEST_F(DocumentGroupTest, ClosingAnEditedDocumentAsks) {
    // QPointer becomes null when the window is deleted, which is how the test sees whether a close
    // went through.
    QPointer<DocumentWindow> window = group.newDocument();
    note(window).edit("draft");
    {
        ModalAnswers answers({clickButton(QStringLiteral("Cancel"))});
        // Cancel makes close return false. The question names the document by its untitled display
        // name.
        EXPECT_FALSE(window->close());
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_EQ(answers.messages()[0],
                  "Do you want to save the changes made to the document “Untitled”?\n"
                  "Your changes will be lost if you don’t save them.");
    }
    // Deletions are flushed before the check, so a window only scheduled for deletion would show
    // up as null here.
    flushDeletes();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());

    // Save on an untitled document asks for a file; the chosen type's extension is added.
    {
        // Save answers the question, then the save panel gets the name "draft" with filter index
        // 1, the PNG filter. The file written is therefore draft.png.
        ModalAnswers answers({clickButton(QStringLiteral("Save")), chooseFile(path("draft"), 1)});
        EXPECT_TRUE(window->close());
        EXPECT_EQ(answers.seen(), 2);
    }
    flushDeletes();
    EXPECT_FALSE(window);
    EXPECT_EQ(contentsOf(path("draft.png")), "draft");

    // Don't Save closes without writing.
    QPointer<DocumentWindow> other = group.newDocument();
    note(other).edit("dropped");
    {
        // The button text uses a typographic apostrophe and must match exactly.
        ModalAnswers answers({clickButton(QStringLiteral("Don’t Save"))});
        EXPECT_TRUE(other->close());
    }
    flushDeletes();
    EXPECT_FALSE(other);
    // Only draft.png is in the folder, so Don’t Save wrote nothing.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"draft.png"});
}

TEST_F(DocumentGroupTest, CancelledSavePanelKeepsTheWindowOpen) {
    QPointer<DocumentWindow> window = group.newDocument();
    note(window).edit("draft");
    {
        ModalAnswers answers({clickButton(QStringLiteral("Save")),
                              [](QWidget* panel) { static_cast<QDialog*>(panel)->reject(); }});
        EXPECT_FALSE(window->close());
    }
    flushDeletes();
    EXPECT_TRUE(window);
}

TEST_F(DocumentGroupTest, QuitStopsAtTheFirstCancel) {
    QPointer<DocumentWindow> first = group.newDocument();
    QPointer<DocumentWindow> second = group.newDocument();
    QPointer<DocumentWindow> third = group.newDocument();
    note(first).edit("x");
    note(second).edit("y");
    {
        ModalAnswers answers(
            {clickButton(QStringLiteral("Don’t Save")), clickButton(QStringLiteral("Cancel"))});
        // Quit goes through the windows in order. Don’t Save lets the first close, and Cancel at
        // the second stops quit, so the unedited third is never reached and stays open.
        EXPECT_FALSE(group.quit());
        EXPECT_EQ(answers.seen(), 2);
    }
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(third);
}

TEST_F(DocumentGroupTest, MenusFollowTheLinuxDesktopsLayout) {
    // Each placement puts its items in a fixed spot: import/export in File before Quit, help at
    // the top of Help, and app info just before About.
    group.addCommands(CommandPlacement::importExport, [](QMenu& menu, DocumentWindow&) {
        menu.addAction(QStringLiteral("&Export Thing…"));
    });
    group.addCommands(CommandPlacement::help, [](QMenu& menu, DocumentWindow&) {
        menu.addAction(QStringLiteral("Thing &Help"));
    });
    group.addCommands(CommandPlacement::appInfo, [](QMenu& menu, DocumentWindow&) {
        menu.addAction(QStringLiteral("Check for &Things…"));
    });
    // A settings factory adds Settings… at the end of the Edit menu.
    group.setSettings([] { return new QWidget; });
    DocumentWindow* window = group.newDocument();
    const QMenuBar& bar = *window->menuBar();
    QStringList menus;
    for (QAction* action : bar.actions())
        menus << action->text();
    // There is no separate application menu; the bar holds only File, Edit and Help.
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Help"}));

    QMenu* file = menuNamed(bar, "File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(menuTitles(*file), (QStringList{"&New", "&Open…", "-", "&Close", "&Save", "Save &As…",
                                              "-", "&Export Thing…", "-", "&Quit"}));
    QMenu* edit = menuNamed(bar, "Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(menuTitles(*edit), (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste",
                                              "&Delete", "-", "Select &All", "-", "&Settings…"}));
    QMenu* help = menuNamed(bar, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(menuTitles(*help),
              (QStringList{"Thing &Help", "-", "Check for &Things…", "&About vistrels-tests"}));

    const struct {
        QMenu* menu;
        QString item;
        QKeySequence shortcut;
    } shortcuts[] = {
        {file, "New", QKeySequence::New},
        {file, "Open…", QKeySequence::Open},
        {file, "Close", QKeySequence::Close},
        {file, "Save", QKeySequence::Save},
        {file, "Save As…", QKeySequence("Shift+Ctrl+S")},
        {file, "Quit", QKeySequence("Ctrl+Q")},
        {edit, "Settings…", QKeySequence("Ctrl+,")},
    };
    for (const auto& c : shortcuts) {
        QAction* item = menuItem(*c.menu, c.item);
        ASSERT_NE(item, nullptr) << c.item.toStdString();
        EXPECT_EQ(item->shortcut(), c.shortcut) << c.item.toStdString();
        // A standard key left unbound by the platform would be empty and would match an item with
        // no shortcut; this check keeps that case from passing.
        EXPECT_FALSE(c.shortcut.isEmpty()) << c.item.toStdString();
    }
    // Settings… stays available while no text field has the focus.
    emit edit->aboutToShow();
    EXPECT_TRUE(menuItem(*edit, "Settings…")->isEnabled());
    EXPECT_FALSE(menuItem(*edit, "Copy")->isEnabled());
}

TEST_F(DocumentGroupTest, QuitClosesEveryWindowOfTheProgram) {
    group.setSettings([] { return new QWidget; });
    QPointer<DocumentWindow> first = group.newDocument();
    QPointer<DocumentWindow> second = group.newDocument();
    // Opening settings through the menu gives quit a window that is not a document window.
    menuItem(*menuNamed(*first->menuBar(), "Edit"), "Settings…")->trigger();
    // A window of the program that belongs to no document and only hides when closed, as the
    // feedback window does.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Feedback"));
    other.show();
    QWidget* settings = nullptr;
    // The settings window is the visible top-level widget that is neither a document window nor
    // the feedback-like widget.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &other && !qobject_cast<DocumentWindow*>(top))
            settings = top;
    ASSERT_NE(settings, nullptr);

    // Cancelled at the edited document: nothing else closes.
    note(second).edit("draft");
    {
        ModalAnswers answers({clickButton(QStringLiteral("Cancel"))});
        // Cancel at the edited second document stops quit before anything closes, and the
        // feedback-like widget stays visible too.
        EXPECT_FALSE(group.quit());
        EXPECT_EQ(answers.seen(), 1);
    }
    flushDeletes();
    EXPECT_TRUE(second);
    EXPECT_TRUE(other.isVisible());

    {
        ModalAnswers answers({clickButton(QStringLiteral("Don’t Save"))});
        EXPECT_TRUE(group.quit());
        EXPECT_EQ(answers.seen(), 1);
    }
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // A successful quit hides every visible top-level widget, including ones that belong to no
    // document.
    EXPECT_FALSE(other.isVisible());
    QStringList open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            open << top->windowTitle();
    // The titles of any widgets left visible are joined into the failure message.
    EXPECT_TRUE(open.isEmpty()) << open.join(u'|').toStdString();
}

TEST_F(DocumentGroupTest, PanelsStartBesideTheDocumentElseInTheFolderUsedLast) {
    // A home of the test's own, and a working directory that no panel may show.
    const QString work = QDir::currentPath();
    for (const char* folder : {"home/Pictures", "working", "used", "documents"})
        ASSERT_TRUE(QDir(dir).mkpath(QString::fromLatin1(folder)));
    const auto folder = [this](const char* name) {
        return QDir(path(QString::fromLatin1(name))).canonicalPath();
    };
    // Panels in order: open for untitled with nothing used gives Pictures; save-as after Pictures
    // is removed gives home; save of the still untitled document gives home again and picks
    // used/new.vistrel; open for a new document and the export both give used; open for saved
    // gives its own folder, documents.
    const QStringList expected{folder("home/Pictures"), folder("home"), folder("home"),
                               folder("used"),          folder("used"), folder("documents")};
    const testsupport::ScopedVariable home("HOME", path("home"));
    ASSERT_TRUE(QDir::setCurrent(path("working")));
    // The scope guard puts the working directory back even when an assertion ends the test early.
    const auto restoreWork = qScopeGuard([&work] { QDir::setCurrent(work); });
    // With no folder remembered, the first panels must fall back to the home folders.
    UserDefaults::standard().remove(lastPanelDirectoryKey);

    QStringList shown;
    // Each answer records the panel's folder as a canonical path, so it compares with the
    // canonical expected folders. It then chooses the given file, or rejects the panel when none
    // is given.
    const auto record = [&shown](const std::optional<QString>& file) {
        return [&shown, file](QWidget* dialog) {
            auto* panel = qobject_cast<QFileDialog*>(dialog);
            shown << (panel ? panel->directory().canonicalPath() : QString());
            if (file)
                chooseFile (*file)(dialog);
            else
                static_cast<QDialog*>(dialog)->reject();
        };
    };
    DocumentWindow* untitled = group.newDocument();
    note(untitled).edit("new");
    writeFile(path("documents/saved.vistrel"), "saved");
    DocumentWindow* saved = group.openDocument(path("documents/saved.vistrel"));
    ASSERT_NE(saved, nullptr);
    {
        // Nothing used yet: the Pictures folder; without one, the home folder.
        ModalAnswers answers({record({}), record({})});
        group.showOpenPanel(untitled);
        ASSERT_TRUE(QDir(path("home/Pictures")).removeRecursively());
        EXPECT_FALSE(group.saveAs(*untitled));
    }
    {
        // The folder of the file chosen last, until a document with a file is the active one.
        ModalAnswers answers({record(path("used/new.vistrel")), record({}), record({}),
                              record(path("documents/saved.vistrel"))});
        EXPECT_TRUE(group.save(*untitled));
        group.showOpenPanel(group.newDocument());
        presentFileExporter(group.newDocument(), untitled->document(), {UTType::png()},
                            QStringLiteral("copy"), [](const FileExportResult&) {});
        group.showOpenPanel(saved);
        // Four panels were answered, so each call showed exactly one.
        EXPECT_EQ(answers.seen(), 4);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(untitled->filePath(), path("used/new.vistrel"));
    // The folder used last is kept in the settings, for the next run.
    EXPECT_EQ(QSettings().value(lastPanelDirectoryKey).toString(), path("documents"));
}

TEST_F(DocumentGroupTest, AboutPanelShowsItsWholeTitle) {
    DocumentWindow* window = group.newDocument();
    QAction* about = menuNamed(*window->menuBar(), "Help")->actions().constLast();
    // About is the last item of the Help menu.
    ASSERT_EQ(shownText(*about), "About vistrels-tests");
    about->trigger();
    auto* panel = window->findChild<QDialog*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "About vistrels-tests");
    EXPECT_TRUE(panel->findChild<QLabel*>("aboutText")->text().contains("vistrels-tests"));

    // Room for the title in a bold title-bar font beside three window buttons.
    QFont titleFont = panel->font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // The width must fit the bold title plus six line heights, room for the three window buttons.
    // titleBarWidth must agree with this and grow for longer titles.
    EXPECT_GE(panel->width(),
              metrics.horizontalAdvance(panel->windowTitle()) + 6 * metrics.height());
    EXPECT_GE(panel->width(), titleBarWidth(panel->windowTitle(), panel->font()));
    EXPECT_GT(titleBarWidth(QStringLiteral("About A Much Longer Name"), panel->font()),
              titleBarWidth(QStringLiteral("About A"), panel->font()));
    // Closing deletes the panel, so after flushing the window has no dialog child.
    panel->close();
    flushDeletes();
    EXPECT_EQ(window->findChild<QDialog*>(), nullptr);
}

TEST_F(DocumentGroupTest, SaveAndExportPanelsOpenInTheDocumentsFolder) {
    // Two documents in two folders: a panel must not simply reopen the folder of the last one.
    QStringList folders;
    std::vector<DocumentWindow*> windows;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        ASSERT_TRUE(QDir(dir).mkdir(name));
        writeFile(path(name + "/note.vistrel"), "a note");
        windows.push_back(group.openDocument(path(name + "/note.vistrel")));
        ASSERT_NE(windows.back(), nullptr);
        folders << QDir(path(name)).canonicalPath();
    }
    QStringList shown;
    const auto recordFolder = [&shown](QWidget* dialog) {
        auto* panel = qobject_cast<QFileDialog*>(dialog);
        shown << (panel ? panel->directory().canonicalPath() : QString());
        static_cast<QDialog*>(dialog)->reject();
    };
    // Three panels: export from a, export from b, then save-as of a. Each must open in its own
    // document's folder, so the folders come out a, b, a.
    ModalAnswers answers({recordFolder, recordFolder, recordFolder});
    for (DocumentWindow* window : windows)
        presentFileExporter(window->centralWidget(), window->document(), {UTType::png()},
                            QStringLiteral("copy"), [](const FileExportResult&) {});
    // saveAs returns false because its panel was rejected.
    EXPECT_FALSE(group.saveAs(*windows[0]));
    EXPECT_EQ(shown, (QStringList{folders[0], folders[1], folders[0]}));
}

TEST_F(DocumentGroupTest, EditMenuWorksOnTheFocusedTextField) {
    DocumentWindow* window = group.newDocument();
    window->activateWindow();
    auto* editor = static_cast<NoteEditor*>(window->centralWidget());
    editor->field->setText(QStringLiteral("frame lines"));
    editor->field->setFocus();
    // The window must be active for the edit actions to find the focused field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::hangTimeoutMs));
    QMenu* edit = menuNamed(*window->menuBar(), "Edit");
    ASSERT_NE(edit, nullptr);
    const auto item = [&](const QString& title) { return menuItem(*edit, title); };
    // Clearing the clipboard keeps text copied elsewhere from passing the Copy check.
    QApplication::clipboard()->clear();
    item("Select All")->trigger();
    item("Copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "frame lines");
    item("Delete")->trigger();
    EXPECT_EQ(editor->field->text(), "");
    // Undo brings back the text that Delete removed, so Delete goes through the field's own undo
    // history.
    item("Undo")->trigger();
    EXPECT_EQ(editor->field->text(), "frame lines");
}

TEST(ResponderTest, ActionsReachTheFocusedWidgetsAncestorsOrTheContent) {
    QMainWindow window;
    auto* editor = new NoteEditor;
    window.setCentralWidget(editor);
    window.show();
    editor->field->setFocus();
    // The field has no exportPNG(), so the action reaches the editor above it.
    EXPECT_TRUE(sendAction("exportPNG()", &window));
    EXPECT_EQ(editor->exports, 1);

    // Focus outside the content (nothing focused): the content still answers.
    editor->field->clearFocus();
    EXPECT_TRUE(sendAction("exportPNG()", &window));
    EXPECT_EQ(editor->exports, 2);

    // An action that no widget answers returns false, and so does a null window.
    EXPECT_FALSE(sendAction("setAsOverlay()", &window));
    EXPECT_FALSE(sendAction("exportPNG()", nullptr));
}

TEST_F(DocumentGroupTest, ExportWritesACopyAndLeavesTheDocumentAlone) {
    DocumentWindow* window = group.newDocument();
    note(window).edit("exported");
    std::optional<QString> saved;
    // The checks right after the call expect the callback to have run already.
    exportDocument(window->document(), UTType::png(), path("copy.png"),
                   [&](const FileExportResult& result) {
                       ASSERT_TRUE(result.succeeded());
                       saved = result.path;
                   });
    EXPECT_EQ(saved, path("copy.png"));
    EXPECT_EQ(contentsOf(path("copy.png")), "exported");
    // Export writes only the copy: the window stays untitled and edited.
    EXPECT_FALSE(window->filePath().has_value());
    EXPECT_TRUE(window->isDocumentEdited());

    note(window).edit("unwritable");
    std::optional<QString> failure;
    exportDocument(window->document(), UTType::png(), path("copy.png"),
                   [&](const FileExportResult& result) {
                       ASSERT_FALSE(result.succeeded());
                       // informativeText joins the reason and the suggestion with a blank line.
                       failure = ErrorTexts::of(*result.error).informativeText();
                   });
    EXPECT_EQ(failure, "The note refuses.\n\nEdit it first.");
    // The failed export left the earlier copy untouched.
    EXPECT_EQ(contentsOf(path("copy.png")), "exported");
}

TEST(FilePanelsTest, SavedPathsEndInTheChosenTypesExtension) {
    // The extension is added unless the name already ends in it, compared without regard to case.
    // A different extension is kept and ".png" is appended after it.
    const struct {
        QString chosen;
        QString expected;
    } cases[] = {
        {"/tmp/overlay_16x9", "/tmp/overlay_16x9.png"},
        {"/tmp/picture.png", "/tmp/picture.png"},
        {"/tmp/PICTURE.PNG", "/tmp/PICTURE.PNG"},
        {"/tmp/notes.vistrel", "/tmp/notes.vistrel.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathWithExtension(c.chosen, UTType::png()), c.expected) << c.chosen.toStdString();
}

TEST(FilePanelsTest, NameFiltersUseTheDeclaredNameFirst) {
    const UTType type = UTType::exportedAs(QStringLiteral("vistrel.aspect-ratio"));
    // A type with no declared name is shown by its identifier and matches any file; once named, it
    // shows the name and its extension.
    EXPECT_EQ(nameFilter(UTType::exportedAs(QStringLiteral("com.example.none"))),
              "com.example.none (*)");
    setContentTypeName(type, QStringLiteral("Vistrels Overlay"));
    EXPECT_EQ(nameFilter(type), "Vistrels Overlay (*.vistrel)");
}

} // namespace

#include "DocumentGroupTest.moc"
