/*
 * Builds the application: a document group of ViewModel documents, each edited in a ContentView
 * whose toolbar joins its window, plus menu commands and a settings window. main sets the
 * application's identity, parses the command line, launches, and runs the event loop. Menu items
 * do no work themselves; they send an action, named by its handler's signature, to the window
 * whose editor answers it.
 */
#include "VistrelApp.h"

#include "AppCommands.h"
#include "AppDelegate.h"
#include "ContentView.h"
#include "SetOverlayAction.h"
#include "ViewModel.h"

#include <ContactForm/ContactForm.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/FilePanels.h>
#include <platform/AppKit/Responder.h>
#include <platform/AppKit/ShortcutPriority.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>
#include <QToolBar>

namespace vistrels {

void addImportExportCommands(QMenu& menu, platform::DocumentWindow& window,
                             const AppDelegate& appDelegate) {
    // sendAction names the handler by the signature in MenuCommands; ContentView must declare a
    // matching slot, or the command reaches nothing.
    QAction* exportItem = menu.addAction(QObject::tr("&Export PNG…"));
    exportItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    QObject::connect(exportItem, &QAction::triggered, &window,
                     [w = &window] { platform::sendAction(MenuCommands::exportPNG, w); });
    QAction* setItem = menu.addAction(QObject::tr("Se&t as Overlay"));
    setItem->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+E")));
    // Set from the delegate's state now and kept in step by the signal afterwards. With setItem as
    // context, the connection ends when the action is destroyed.
    setSetOverlayEnabled(*setItem, appDelegate.captureOneIsRunning());
    QObject::connect(&appDelegate, &AppDelegate::captureOneIsRunningChanged, setItem,
                     [setItem](bool on) { setSetOverlayEnabled(*setItem, on); });
    menu.setToolTipsVisible(true); // why "Set as Overlay" is off
    QObject::connect(setItem, &QAction::triggered, &window,
                     [w = &window] { platform::sendAction(MenuCommands::setAsOverlay, w); });
    platform::giveShortcutPriority(exportItem, &window);
    platform::giveShortcutPriority(setItem, &window);
}

// Members are built in declaration order, so contactForm_ and appDelegate_ exist before
// documents_, whose editor and commands use them.
VistrelApp::VistrelApp(QObject* parent)
    : QObject(parent), contactForm_(std::make_unique<contactform::ContactForm>()),
      appDelegate_(std::make_unique<AppDelegate>()) {
    auto editor = [this](platform::FileDocument& document,
                         platform::DocumentWindow& window) -> QWidget* {
        // The static_cast holds because the group is made for ViewModel documents only.
        auto* content = new ContentView(static_cast<ViewModel&>(document), appDelegate_.get());
        window.addToolBar(Qt::TopToolBarArea, content->toolbar());
        content->toolbar()->show();
        return content;
    };
    // The name is registered before the group that shows it is created.
    platform::setContentTypeName(overlay::utTypeAspectRatio(), tr("Vistrels Overlay"));
    documents_ = std::make_unique<platform::DocumentGroup>(
        platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio()), editor);
    documents_->addCommands(platform::CommandPlacement::importExport,
                            [this](QMenu& menu, platform::DocumentWindow& window) {
                                addImportExportCommands(menu, window, *appDelegate_);
                            });
    documents_->addCommands(
        platform::CommandPlacement::appInfo,
        [](QMenu& menu, platform::DocumentWindow&) { addUpdatesCommands(menu); });
    documents_->addCommands(
        platform::CommandPlacement::help,
        [form = contactForm_.get()](QMenu& menu, platform::DocumentWindow& window) {
            addHelpCommands(menu, window, *form);
        });
    // The settings scene is made with the application, so that its updates tab installs the
    // delegate that chooses the update feed before the first check; once closed, the window is
    // made anew the next time.
    settings_ = makeSettingsWindow();
    // The first request hands over the window made above and clears settings_, so every later
    // request builds a new one. QPointer also becomes null if that window is deleted before it is
    // shown.
    documents_->setSettings([this]() -> QWidget* {
        if (QWidget* made = settings_) {
            settings_ = nullptr;
            return made;
        }
        return makeSettingsWindow();
    });
}

VistrelApp::~VistrelApp() {
    // Deletes the pre-made window only if it was never handed out. Once it has been handed out, or
    // deleted elsewhere, settings_ is null and this deletes nothing.
    delete settings_.data();
}

void VistrelApp::launch(const QStringList& files) {
    documents_->launch(files);
    // The delegate hears that launching finished only after the documents are open.
    appDelegate_->applicationDidFinishLaunching();
}

int main(int argc, char** argv) {
    // QApplication must exist before the parser processes its arguments and before VistrelApp
    // creates any widget.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistrels"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrels"));
    QApplication::setOrganizationName(QStringLiteral("Quillon"));
    QApplication::setApplicationVersion(QStringLiteral(VISTRELS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vistrels"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vistrels/vistrels.svg")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QObject::tr("Designs frame-line overlays."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QObject::tr("Documents to open."),
                                 QStringLiteral("[files…]"));
    // --help and --version print their text and end the process here.
    parser.process(application);

    // Lives on the stack until exec returns, then is destroyed before the application.
    VistrelApp app;
    app.launch(parser.positionalArguments());
    return QApplication::exec();
}

} // namespace vistrels
