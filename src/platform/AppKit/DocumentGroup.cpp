/*
 * Runs the application's document windows. DocumentGroup creates a DocumentWindow for each
 * document, fills it with content from the editor callback, gives it File, Edit and Help menus,
 * and tracks it in windows_ until the window closes or is destroyed. Opening finds the content
 * type, reads through the document type and reports failures in alerts. Saving writes first and
 * only then moves the window to the new file and type. Command groups and the settings factory
 * must be set before windows are made, because each window's menus are built once, when it is
 * added.
 */
#include "DocumentGroup.h"

#include "AboutPanel.h"
#include "Alert.h"
#include "DocumentWindow.h"
#include "FilePanels.h"

#include <platform/Foundation/Error.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace platform {

namespace {

QString applicationName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// The text widget the Edit menu works on: the focused line edit, text edit or spin box field.
QWidget* focusedTextWidget() {
    QWidget* focus = QApplication::focusWidget();
    // A spin box's edit slots live on its inner line edit, so that child is the target.
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(focus))
        return spinBox->findChild<QLineEdit*>();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

void editCommand(const char* slot) {
    // The slot is called by name through the meta-object; a widget without that slot has nothing
    // invoked on it.
    if (QWidget* widget = focusedTextWidget())
        QMetaObject::invokeMethod(widget, slot, Qt::DirectConnection);
}

void deleteSelection() {
    QWidget* widget = focusedTextWidget();
    // QLineEdit::del removes the selection, or the character after the cursor when nothing is
    // selected; read-only fields are left alone.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (!line->isReadOnly())
            line->del();
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        if (!text->isReadOnly())
            text->textCursor().removeSelectedText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        if (!plain->isReadOnly())
            plain->textCursor().removeSelectedText();
    }
}

QMenu* addEditMenu(QMenuBar& bar) {
    QMenu* edit = bar.addMenu(QObject::tr("&Edit"));
    struct Item {
        QString title;
        QKeySequence shortcut;
        const char* slot;
    };
    // An empty title marks a separator; a title without a slot is Delete, which runs
    // deleteSelection and has no shortcut.
    const Item items[] = {
        {QObject::tr("&Undo"), QKeySequence::Undo, "undo"},
        {QObject::tr("&Redo"), QKeySequence::Redo, "redo"},
        {{}, {}, nullptr},
        {QObject::tr("Cu&t"), QKeySequence::Cut, "cut"},
        {QObject::tr("&Copy"), QKeySequence::Copy, "copy"},
        {QObject::tr("&Paste"), QKeySequence::Paste, "paste"},
        {QObject::tr("&Delete"), {}, nullptr},
        {{}, {}, nullptr},
        {QObject::tr("Select &All"), QKeySequence::SelectAll, "selectAll"},
    };
    QList<QAction*> actions;
    for (const Item& item : items) {
        if (item.title.isEmpty()) {
            edit->addSeparator();
            continue;
        }
        QAction* action = edit->addAction(item.title);
        action->setShortcut(item.shortcut);
        if (item.slot) {
            const char* slot = item.slot;
            // The slot pointer refers to a string literal from the table, which lives for the
            // whole program, so copying it into the lambda is enough.
            QObject::connect(action, &QAction::triggered, action, [slot] { editCommand(slot); });
        } else {
            QObject::connect(action, &QAction::triggered, action, &deleteSelection);
        }
        actions << action;
    }
    // Enabled while a text field has the focus; the fields handle their own shortcuts first.
    QObject::connect(edit, &QMenu::aboutToShow, edit, [actions] {
        // This check runs each time the menu opens, so the enabled state follows whichever widget
        // has the focus at that moment.
        const bool text = focusedTextWidget() != nullptr;
        for (QAction* action : actions)
            action->setEnabled(text);
    });
    return edit;
}

} // namespace

QSize initialWindowSize(const QWidget& window, const QSize& available) {
    constexpr QSize defaultSize(1100, 700);
    // The window manager's frame is not known before the window is shown: leave room for a
    // title bar and borders.
    const int line = window.fontMetrics().height();
    const QSize room = available - QSize(line, 3 * line);
    // Example: with a 20-pixel line and 1920 × 1040 available, room is 1900 × 980. An 800 × 600
    // hint grows to 1100 × 700 and fits, and a 1200 × 400 minimum hint then widens it to 1200 ×
    // 700.
    return window.sizeHint()
        .expandedTo(defaultSize)
        .boundedTo(room)
        .expandedTo(window.minimumSizeHint());
}

DocumentGroup::DocumentGroup(DocumentType type, Editor editor, QObject* parent)
    : QObject(parent), type_(std::move(type)), editor_(std::move(editor)) {}

DocumentGroup::~DocumentGroup() {
    // The list is copied and cleared first, so the forget calls from each window's destroyed
    // signal find nothing to remove while the copy is being deleted.
    const QList<DocumentWindow*> open = windows_;
    windows_.clear();
    qDeleteAll(open);
    // settingsWindow_ is null once that window has closed and deleted itself.
    delete settingsWindow_.data();
}

void DocumentGroup::forget(QObject* window) {
    // Compares as QObject because the destroyed signal arrives when the object is no longer a
    // DocumentWindow; a window that was already forgotten matches nothing.
    windows_.removeIf([window](DocumentWindow* w) { return static_cast<QObject*>(w) == window; });
}

void DocumentGroup::addCommands(CommandPlacement placement, Commands commands) {
    commands_.emplace_back(placement, std::move(commands));
}

void DocumentGroup::setSettings(std::function<QWidget*()> makeSettingsWindow) {
    makeSettingsWindow_ = std::move(makeSettingsWindow);
}

QList<DocumentWindow*> DocumentGroup::windows() const {
    return windows_;
}

void DocumentGroup::launch(const QStringList& paths) {
    for (const QString& path : paths)
        openDocument(path);
    // A new document also appears when every path failed, but not when windows were already open
    // before launch.
    if (windows().isEmpty())
        newDocument();
}

DocumentWindow* DocumentGroup::newDocument() {
    return addWindow(type_.makeNew(), type_.newDocumentContentType, std::nullopt);
}

DocumentWindow* DocumentGroup::openDocument(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a path never matches an
    // open window; symlinked or relative forms of the same file do match.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (DocumentWindow* window : windows()) {
        if (window->filePath() && !canonical.isEmpty() &&
            QFileInfo(*window->filePath()).canonicalFilePath() == canonical) {
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    const QString message =
        tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName());
    // The alert goes over whichever window is active, or is application-modal when none is.
    QWidget* alertParent = QApplication::activeWindow();
    const std::optional<UTType> type = contentTypeForFile(absolute, type_.readableContentTypes);
    if (!type) {
        const GenericError error(message, tr("%1 cannot open files in the “%2” format.")
                                              .arg(applicationName(), QFileInfo(path).suffix()));
        presentDocumentError(message, error, alertParent);
        return nullptr;
    }
    try {
        // Any exception from reading is caught here, so a failed open shows an alert and adds no
        // window.
        return addWindow(readDocument(type_, *type, absolute), *type, absolute);
    } catch (const std::exception& error) {
        presentDocumentError(message, error, alertParent);
        return nullptr;
    }
}

void DocumentGroup::showOpenPanel(QWidget* parent) {
    // The panel starts beside the active document's file, when it has one.
    QString directory;
    // The directory stays empty when parent is not inside a document window or the document is
    // untitled.
    if (const DocumentWindow* window = DocumentWindow::of(parent); window && window->filePath())
        directory = QFileInfo(*window->filePath()).absolutePath();
    for (const QString& path : runOpenPanel(parent, type_.readableContentTypes, directory))
        openDocument(path);
}

bool DocumentGroup::save(DocumentWindow& window) {
    if (!window.filePath())
        return saveAs(window);
    return saveTo(window, *window.filePath(), window.fileType());
}

bool DocumentGroup::saveAs(DocumentWindow& window) {
    SavePanelRequest request;
    request.title = tr("Save As");
    request.contentTypes = type_.writableContentTypes;
    // Preselects the window's current type; when that type is not writable, selectedType keeps its
    // default.
    for (std::size_t i = 0; i < request.contentTypes.size(); ++i)
        if (request.contentTypes[i] == window.fileType())
            request.selectedType = i;
    if (window.filePath()) {
        const QFileInfo file(*window.filePath());
        request.directory = file.absolutePath();
        // completeBaseName drops only the last suffix: "notes.tar.gz" suggests "notes.tar".
        request.suggestedName = file.completeBaseName();
    } else {
        // An untitled window suggests its display name, such as "Untitled 2".
        request.suggestedName = window.displayName();
    }
    const std::optional<SavePanelResult> chosen = runSavePanel(&window, request);
    if (!chosen)
        return false;
    return saveTo(window, chosen->path, chosen->contentType);
}

bool DocumentGroup::saveTo(DocumentWindow& window, const QString& path, const UTType& type) {
    try {
        // The window's file, type and edited mark change only after the write succeeds; on failure
        // they stay as they were.
        writeDocument(window.document(), type, path);
    } catch (const std::exception& error) {
        presentDocumentError(tr("The document “%1” could not be saved as “%2”.")
                                 .arg(window.displayName(), QFileInfo(path).fileName()),
                             error, &window);
        return false;
    }
    window.setFile(QFileInfo(path).absoluteFilePath(), type);
    window.setDocumentEdited(false);
    return true;
}

bool DocumentGroup::quit() {
    // windows() returns a copy, so windows that remove themselves while closing do not disturb the
    // loop. The first window that refuses, because its user cancelled or its save failed, stops
    // the quit and leaves the rest open.
    for (DocumentWindow* window : windows()) {
        if (!window->close())
            return false;
    }
    // Then every other window the program shows (settings, feedback, update news), so that
    // none keeps the program running.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Document windows closed above are hidden by now, so this loop skips them.
        if (widget->isVisible() && !widget->close())
            return false;
    }
    QCoreApplication::quit();
    return true;
}

DocumentWindow* DocumentGroup::addWindow(std::unique_ptr<FileDocument> document, const UTType& type,
                                         std::optional<QString> path) {
    QString untitled;
    if (!path) {
        // The counter only grows, and only for new documents: the first is "Untitled" and the
        // third "Untitled 3", even if earlier ones were closed.
        ++untitledCount_;
        untitled = untitledCount_ == 1 ? tr("Untitled") : tr("Untitled %1").arg(untitledCount_);
    }
    auto* window = new DocumentWindow(*this, std::move(document), type, std::move(path), untitled);
    // The editor is called only after the window exists, because it receives the window along with
    // the document.
    window->setCentralWidget(editor_(window->document(), *window));
    buildMenus(*window);
    windows_ << window;
    // forget also runs on destruction, so a window deleted without a close event still leaves
    // windows_.
    connect(window, &QObject::destroyed, this, &DocumentGroup::forget);
    // On the screen of the active window, else the primary one.
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    // Without any screen, the window takes its own size hint, grown to at least its minimum size
    // hint.
    window->resize(screen ? initialWindowSize(*window, screen->availableGeometry().size())
                          : window->sizeHint().expandedTo(window->minimumSizeHint()));
    window->show();
    emit windowOpened(window);
    return window;
}

void DocumentGroup::buildMenus(DocumentWindow& window) {
    QMenuBar* bar = window.menuBar();
    // Runs every group added for the placement, in the order the groups were added.
    const auto addGroups = [&](CommandPlacement placement, QMenu& menu) {
        for (const auto& [where, commands] : commands_)
            if (where == placement)
                commands(menu, window);
    };

    QMenu* file = bar->addMenu(tr("&File"));
    QAction* newAction = file->addAction(tr("&New"));
    newAction->setShortcut(QKeySequence::New);
    connect(newAction, &QAction::triggered, this, [this] { newDocument(); });
    QAction* open = file->addAction(tr("&Open…"));
    open->setShortcut(QKeySequence::Open);
    // The actions belong to this window's menus, so the captured window pointer outlives any
    // action that can fire.
    connect(open, &QAction::triggered, this, [this, w = &window] { showOpenPanel(w); });
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, &window, &QWidget::close);
    QAction* saveAction = file->addAction(tr("&Save"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this, w = &window] { save(*w); });
    QAction* saveAsAction = file->addAction(tr("Save &As…"));
    saveAsAction->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    connect(saveAsAction, &QAction::triggered, this, [this, w = &window] { saveAs(*w); });
    file->addSeparator();
    addGroups(CommandPlacement::importExport, *file);
    // Avoids a doubled separator when no import or export commands were added, since the separator
    // after Save As is then the last item.
    if (!file->actions().constLast()->isSeparator())
        file->addSeparator();
    QAction* quitAction = file->addAction(tr("&Quit"));
    // Every Linux desktop quits with Ctrl+Q, also where the platform names no Quit key.
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setMenuRole(QAction::QuitRole);
    connect(quitAction, &QAction::triggered, this, [this] { quit(); });

    QMenu* edit = addEditMenu(*bar);
    // Settings… is only offered when setSettings gave a factory before this window was built.
    if (makeSettingsWindow_) {
        edit->addSeparator();
        QAction* settings = edit->addAction(tr("&Settings…"));
        settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        settings->setMenuRole(QAction::PreferencesRole);
        connect(settings, &QAction::triggered, this, &DocumentGroup::showSettings);
    }

    QMenu* help = bar->addMenu(tr("&Help"));
    addGroups(CommandPlacement::help, *help);
    // The separator only appears when help commands added items.
    if (!help->isEmpty())
        help->addSeparator();
    addGroups(CommandPlacement::appInfo, *help);
    QAction* about = help->addAction(tr("&About %1").arg(applicationName()));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, &window,
            [w = &window] { orderFrontStandardAboutPanel(w); });
}

void DocumentGroup::showSettings() {
    // The settings window is made on first use and reused while it is open. It deletes itself on
    // close, which nulls the QPointer, so the next call makes a new one.
    if (!settingsWindow_ && makeSettingsWindow_) {
        settingsWindow_ = makeSettingsWindow_();
        // A factory that returns null leaves nothing to show.
        if (settingsWindow_)
            settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (settingsWindow_) {
        settingsWindow_->show();
        settingsWindow_->raise();
        settingsWindow_->activateWindow();
    }
}

} // namespace platform
