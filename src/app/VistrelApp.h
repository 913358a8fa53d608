#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QMenu;

namespace platform {
class DocumentGroup;
class DocumentWindow;
} // namespace platform

namespace vistrels {

// The menu commands that the editor windows answer, by the signature of their handlers.
namespace MenuCommands {
inline constexpr const char* exportPNG = "exportPNG()";
inline constexpr const char* setAsOverlay = "setAsOverlay()";
} // namespace MenuCommands

// "Export PNG…" (Ctrl+E) and "Set as Overlay" (Shift+Ctrl+E), sent to the window's editor.
// "Set as Overlay" is enabled only while a Capture One is running.
void addImportExportCommands(QMenu& menu, platform::DocumentWindow& window,
                             bool captureOneIsRunning);

// The application: its document scene of overlay documents, one window per document with a
// ContentView as its content, and the commands it adds to the windows' menus.
class VistrelApp : public QObject {
    Q_OBJECT
public:
    explicit VistrelApp(QObject* parent = nullptr);
    ~VistrelApp() override;

    platform::DocumentGroup& documents() const { return *documents_; }

    // Opens the files given on the command line, or a new document when none opens.
    void launch(const QStringList& files);

private:
    std::unique_ptr<platform::DocumentGroup> documents_;
};

// The program: runs the application on the command line's files; returns the event loop's exit
// code (0 when the application quits normally).
int main(int argc, char** argv);

} // namespace vistrels
