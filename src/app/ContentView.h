#pragma once

#include <overlay/AspectRatio.h>
#include <platform/Foundation/Binding.h>

#include <QWidget>

#include <optional>

class QAction;
class QAbstractButton;
class QSplitter;
class QToolBar;

namespace platform {
struct FileExportResult;
}

namespace vistrels {

class AppDelegate;
class AspectRatioList;
class OverlayCanvas;
class ViewModel;

// The content of a document window: the canvas on the left, and the sidebar on the right with
// the inspector above the frame-line list and its add and remove bar. It holds the window's
// selected frame line, offers the toolbar items "Set Overlay" and "Export", and answers the menu
// commands exportPNG() and setAsOverlay() for its document. "Set Overlay" follows the
// application delegate's captureOneIsRunning (off without a delegate).
class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(ViewModel& overlayModel, AppDelegate* appDelegate = nullptr,
                         QWidget* parent = nullptr);
    ~ContentView() override;

    ViewModel& overlayModel() const { return overlayModel_; }

    // The selected frame line: a copy of its value as the frame-line list last reported it.
    const std::optional<overlay::AspectRatio>& selection() const { return selection_; }
    void setSelection(std::optional<overlay::AspectRatio> selection);
    // The selection as a binding, for the frame-line list (which writes it) and the inspector.
    platform::Binding<std::optional<overlay::AspectRatio>> selectionBinding();

    // True while the PNG save panel is shown.
    bool presentExporter() const { return presentExporter_; }
    // Setting it shows the PNG save panel, which sets it back when it closes.
    void setPresentExporter(bool present);

    // The window's toolbar items; the document window shows this toolbar.
    QToolBar* toolbar() const { return toolbar_; }
    QAction* setOverlayAction() const { return setOverlayAction_; }
    QAction* exportAction() const { return exportAction_; }
    QAbstractButton* addButton() const { return addButton_; }
    QAbstractButton* removeButton() const { return removeButton_; }
    OverlayCanvas* canvas() const { return canvas_; }
    QSplitter* splitView() const { return splitView_; }

    // The upper and lower panes of the sidebar: the inspector and the frame-line list go here.
    QWidget* inspectorPane() const { return inspectorPane_; }
    QWidget* frameLineListPane() const { return frameLineListPane_; }
    AspectRatioList* frameLineList() const { return frameLineList_; }

public slots:
    // Menu commands, reached through the window's responder chain.
    void exportPNG();
    void setAsOverlay();

    // The add button: a new default frame line under the selected one, or at the end of the
    // top level without a selection. The selection stays.
    void addFrameLine();
    // The remove button: removes the selected frame line, with all it holds, and clears the
    // selection. The frame line is found by its id, so it goes even after it was edited since
    // the list last reported it.
    void removeFrameLine();

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <class Command> void perform(Command&& command);

    ViewModel& overlayModel_;
    std::optional<overlay::AspectRatio> selection_;
    bool presentExporter_ = false;

    QToolBar* toolbar_ = nullptr;
    QAction* setOverlayAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QSplitter* splitView_ = nullptr;
    QSplitter* sidebar_ = nullptr;
    bool shown_ = false;
    OverlayCanvas* canvas_ = nullptr;
    QWidget* inspectorPane_ = nullptr;
    QWidget* frameLineListPane_ = nullptr;
    AspectRatioList* frameLineList_ = nullptr;
    QAbstractButton* addButton_ = nullptr;
    QAbstractButton* removeButton_ = nullptr;
};

// What the PNG save panel does when it has finished: logs "Exported the PNG to <path>", or
// presents the error and prints it.
void exportCompletion(const platform::FileExportResult& result, QWidget* parent);

} // namespace vistrels
