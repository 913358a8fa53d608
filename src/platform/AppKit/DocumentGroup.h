#pragma once

#include "FileDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QMenu;
class QWidget;

namespace platform {

class DocumentWindow;

// The size a new document window opens at on a screen whose available area (without panels) is
// `available`: what the window asks for, at least 1100 × 700, but no more than the area less room
// for the window frame; never below the window's minimum size.
QSize initialWindowSize(const QWidget& window, const QSize& available);

// Where a command group goes in every document window's menus.
enum class CommandPlacement {
    appInfo,      // the Help menu, at its end, right before "About …"
    importExport, // the File menu, after the save items
    help,         // the Help menu, at its top
};

// The application's documents: one window per open document, made new, opened from files and
// saved through the document type's reader and writer. Every window gets the same menus, laid
// out as on the Linux desktop: File (New, Open…, Close, Save, Save As…, the added import and
// export commands, Quit), Edit (the standard items for text fields, Settings…) and Help (the
// added help commands, then "About …"), with the command groups added by the application.
class DocumentGroup : public QObject {
    Q_OBJECT
public:
    // Makes the content of a document's window.
    using Editor = std::function<QWidget*(FileDocument& document, DocumentWindow& window)>;
    // Adds a command group's items to a window's menu.
    using Commands = std::function<void(QMenu& menu, DocumentWindow& window)>;

    DocumentGroup(DocumentType type, Editor editor, QObject* parent = nullptr);
    ~DocumentGroup() override;

    const DocumentType& documentType() const { return type_; }
    void addCommands(CommandPlacement placement, Commands commands);
    // The settings window offered as "Settings…" in the Edit menu; none by default.
    void setSettings(std::function<QWidget*()> makeSettingsWindow);

    // Opens the given files, each in its own window; with none given, or when none opens,
    // a new untitled document.
    void launch(const QStringList& paths);

    DocumentWindow* newDocument();
    // Opens a file in a new window, or brings its window to the front when it is open already.
    // Errors are shown in an alert; returns the window or nullptr.
    DocumentWindow* openDocument(const QString& path);
    // "Open…": the open panel, then every chosen file.
    void showOpenPanel(QWidget* parent);

    // Saves to the document's file, or asks for one first when untitled. False when cancelled
    // or failed (the failure is shown in an alert).
    bool save(DocumentWindow& window);
    // Asks for a file and a type, then saves there; the window takes that file and type.
    bool saveAs(DocumentWindow& window);
    // Saves to `path` as `type` without asking; the window takes that file and type.
    bool saveTo(DocumentWindow& window, const QString& path, const UTType& type);

    // Quits: closes every document window, asking for each edited document, then every other
    // window of the program, and ends the event loop; false when a window stayed open.
    bool quit();

    QList<DocumentWindow*> windows() const;

signals:
    void windowOpened(platform::DocumentWindow* window);

private:
    DocumentWindow* addWindow(std::unique_ptr<FileDocument> document, const UTType& type,
                              std::optional<QString> path);
    void buildMenus(DocumentWindow& window);
    void showSettings();

    DocumentType type_;
    Editor editor_;
    std::vector<std::pair<CommandPlacement, Commands>> commands_;
    std::function<QWidget*()> makeSettingsWindow_;
    QPointer<QWidget> settingsWindow_;
    friend class DocumentWindow;
    // Called by a window once it has closed (before it is deleted).
    void forget(QObject* window);

    QList<DocumentWindow*> windows_;
    int untitledCount_ = 0;
};

} // namespace platform
