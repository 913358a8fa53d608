#include "VistrelApp.h"

#include "ContentView.h"
#include "ViewModel.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/DocumentGroup.h>
#include <platform/AppKit/DocumentWindow.h>
#include <platform/AppKit/FilePanels.h>
#include <platform/AppKit/Responder.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>
#include <QToolBar>

namespace vistrels {

void addImportExportCommands(QMenu& menu, platform::DocumentWindow& window,
                             bool captureOneIsRunning) {
    QAction* exportItem = menu.addAction(QObject::tr("Export PNG…"));
    exportItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    QObject::connect(exportItem, &QAction::triggered, &window,
                     [w = &window] { platform::sendAction(MenuCommands::exportPNG, w); });
    QAction* setItem = menu.addAction(QObject::tr("Set as Overlay"));
    setItem->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+E")));
    setItem->setEnabled(captureOneIsRunning);
    QObject::connect(setItem, &QAction::triggered, &window,
                     [w = &window] { platform::sendAction(MenuCommands::setAsOverlay, w); });
}

VistrelApp::VistrelApp(QObject* parent) : QObject(parent) {
    auto editor = [](platform::FileDocument& document,
                     platform::DocumentWindow& window) -> QWidget* {
        auto* content = new ContentView(static_cast<ViewModel&>(document));
        window.addToolBar(Qt::TopToolBarArea, content->toolbar());
        content->toolbar()->show();
        return content;
    };
    platform::setContentTypeName(overlay::utTypeAspectRatio(), tr("Vistrels Overlay"));
    documents_ = std::make_unique<platform::DocumentGroup>(
        platform::DocumentType::of<ViewModel>(overlay::utTypeAspectRatio()), editor);
    documents_->addCommands(platform::CommandPlacement::importExport,
                            [](QMenu& menu, platform::DocumentWindow& window) {
                                addImportExportCommands(menu, window, false);
                            });
}

VistrelApp::~VistrelApp() = default;

void VistrelApp::launch(const QStringList& files) {
    documents_->launch(files);
}

int main(int argc, char** argv) {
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
    parser.process(application);

    VistrelApp app;
    app.launch(parser.positionalArguments());
    return QApplication::exec();
}

} // namespace vistrels
