#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QMenu;
class QWidget;

namespace contactform {
class ContactForm;
}

namespace platform {
class DocumentGroup;
class DocumentWindow;
} // namespace platform

namespace vistrels {

class AppDelegate;

// The menu commands that the editor windows answer, by the signature of their handlers.
namespace MenuCommands {
inline constexpr const char* exportPNG = "exportPNG()";
inline constexpr const char* setAsOverlay = "setAsOverlay()";
} // namespace MenuCommands

// "Export PNG…" (Ctrl+E) and "Set as Overlay" (Shift+Ctrl+E), sent to the window's editor.
// "Set as Overlay" is enabled only while the delegate has found a Capture One running; its
// tooltip says why when it is not. Their shortcuts win over the key bindings of the window's
// focused field.
void addImportExportCommands(QMenu& menu, platform::DocumentWindow& window,
                             const AppDelegate& appDelegate);

// The application: its document scene of overlay documents, one window per document with a
// ContentView as its content, its settings window, and the commands it adds to the windows'
// menus. It holds the feedback form for the whole run.
class VistrelApp : public QObject {
    Q_OBJECT
public:
    explicit VistrelApp(QObject* parent = nullptr);
    ~VistrelApp() override;

    platform::DocumentGroup& documents() const { return *documents_; }
    contactform::ContactForm& contactForm() const { return *contactForm_; }
    AppDelegate& appDelegate() const { return *appDelegate_; }

    // Opens the files given on the command line, or a new document when none opens; then
    // launching has finished.
    void launch(const QStringList& files);

private:
    std::unique_ptr<contactform::ContactForm> contactForm_;
    std::unique_ptr<AppDelegate> appDelegate_;
    std::unique_ptr<platform::DocumentGroup> documents_;
    // The settings window made with the application, until it is first shown.
    QPointer<QWidget> settings_;
};

// The program: runs the application on the command line's files; returns the event loop's exit
// code (0 when the application quits normally).
int main(int argc, char** argv);

} // namespace vistrels
