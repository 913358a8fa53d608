/*
 * Lays out a document window's content: a horizontal splitter with the canvas on the left and a
 * vertical sidebar splitter on the right, holding the inspector above the frame-line list, a
 * divider and the add and remove bar. The window's selected frame line lives in selection_; the
 * list and the inspector reach it through bindings from selectionBinding, and each write goes
 * through setSelection, which updates the remove button and emits selectionChanged for the
 * inspector. Add, remove and export run through perform, which catches exceptions and presents
 * them instead of letting them reach the event loop. Until the window first shows, resizeEvent
 * shares the sidebar's height between its two panes.
 */
#include "ContentView.h"

#include "AppDelegate.h"
#include "AspectRatioList.h"
#include "FormSection.h"
#include "Inspector.h"
#include "OverlayCanvas.h"
#include "OverlayTreeEdits.h"
#include "SetOverlayAction.h"
#include "SidebarMetrics.h"
#include "ViewModel.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/Alert.h>
#include <platform/AppKit/FileExporter.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/Logging.h>

#include <QAction>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <new>

namespace vistrels {

using overlay::AspectRatio;

namespace {
// Icon only: the accessible name carries the button's label for assistive tools.
QToolButton* barButton(const QString& symbol, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(platform::systemImage(symbol));
    button->setAccessibleName(name);
    // Reached with Tab, not taken by a click.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}
} // namespace

ContentView::ContentView(ViewModel& overlayModel, AppDelegate* appDelegate, QWidget* parent)
    : QWidget(parent), overlayModel_(overlayModel) {
    setMinimumSize(800, 400);

    splitView_ = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged down to nothing, here or in the sidebar.
    splitView_->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitView_);

    canvas_ = new OverlayCanvas(overlayModel_.overlay(), splitView_);
    // The editor takes back the canvas's own padding: the canvas reaches its pane's edges.
    canvas_->setContentsMargins(0, 0, 0, 0);
    splitView_->addWidget(canvas_);

    auto* sidebar = new QSplitter(Qt::Vertical, splitView_);
    sidebar_ = sidebar;
    sidebar->setChildrenCollapsible(false);
    sidebar->setMinimumWidth(sidebarWidth);
    splitView_->addWidget(sidebar);
    // Extra width goes to the canvas; the sidebar keeps its width when the window is resized.
    splitView_->setStretchFactor(0, 1);
    splitView_->setStretchFactor(1, 0);

    // Upper pane: the inspector.
    inspectorPane_ = new QWidget(sidebar);
    inspectorPane_->setObjectName(QStringLiteral("inspectorPane"));
    auto* inspectorLayout = new QVBoxLayout(inspectorPane_);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    // The binding's functions capture this, so the inspector always reads the current selection_,
    // not a copy taken now.
    auto* inspector = new Inspector(overlayModel_, selectionBinding(), inspectorPane_);
    inspectorLayout->addWidget(inspector);
    // The inspector refreshes on every setSelection.
    connect(this, &ContentView::selectionChanged, inspector, &Inspector::selectionChanged);
    sidebar->addWidget(inspectorPane_);

    // Lower pane: the frame-line list, a divider and the add and remove bar.
    auto* lower = new QWidget(sidebar);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    frameLineListPane_ = new QWidget(lower);
    frameLineListPane_->setObjectName(QStringLiteral("frameLineListPane"));
    auto* listLayout = new QVBoxLayout(frameLineListPane_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the list pane the spare height; the divider and the fixed-height bar take
    // only what they need.
    lowerLayout->addWidget(frameLineListPane_, 1);
    lowerLayout->addWidget(divider());

    auto* bar = new QWidget(lower);
    bar->setFixedHeight(barHeight);
    auto* barLayout = new QHBoxLayout(bar);
    // The style's left layout margin pads both sides; no vertical margin, since the bar's height
    // is fixed.
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    barLayout->setContentsMargins(padding, 0, padding, 0);
    addButton_ = barButton(QStringLiteral("plus"), tr("Add Frame Line"), bar);
    removeButton_ = barButton(QStringLiteral("minus"), tr("Remove Frame Line"), bar);
    // Off until there is a selection; setSelection switches it from then on.
    removeButton_->setEnabled(false);
    barLayout->addWidget(addButton_);
    barLayout->addWidget(removeButton_);
    barLayout->addStretch();
    lowerLayout->addWidget(bar);
    sidebar->addWidget(lower);
    sidebar->setStretchFactor(0, 1);
    sidebar->setStretchFactor(1, 1);

    connect(addButton_, &QAbstractButton::clicked, this, &ContentView::addFrameLine);
    connect(removeButton_, &QAbstractButton::clicked, this, &ContentView::removeFrameLine);

    // Made after the bar's buttons so that the tab order below can refer to them.
    frameLineList_ =
        new AspectRatioList(overlayModel_.overlay(), selectionBinding(), frameLineListPane_);
    listLayout->addWidget(frameLineList_);
    // From the list, Tab goes on to the add and then the remove button.
    if (QWidget* list = frameLineList_->outlineView()) {
        setTabOrder(list, addButton_);
        setTabOrder(addButton_, removeButton_);
    }
    // The panes share the sidebar's height in proportion to what they prefer, so the list
    // shows about ten rows.
    sidebar->setSizes(
        {inspectorPane_->sizeHint().height(), frameLineList_->sizeHint().height() + barHeight});

    // Toolbar items.
    toolbar_ = new QToolBar(tr("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->hide();
    setOverlayAction_ = toolbar_->addAction(
        platform::systemImage(QStringLiteral("rectangle.on.rectangle")), tr("Set Overlay"));
    // Enabled only while the delegate has found a Capture One running.
    setSetOverlayEnabled(*setOverlayAction_, appDelegate && appDelegate->captureOneIsRunning());
    if (appDelegate)
        connect(appDelegate, &AppDelegate::captureOneIsRunningChanged, setOverlayAction_,
                [action = setOverlayAction_](bool on) { setSetOverlayEnabled(*action, on); });
    connect(setOverlayAction_, &QAction::triggered, this, &ContentView::setAsOverlay);
    exportAction_ = toolbar_->addAction(
        platform::systemImage(QStringLiteral("square.and.arrow.up")), tr("Export"));
    connect(exportAction_, &QAction::triggered, this, &ContentView::exportPNG);

    // The canvas gets the rest of the width, at least 1. Example: with a width of 1000 and a
    // sidebar width of 260 the sizes are 740 and 260.
    splitView_->setSizes({std::max(width() - sidebarWidth, 1), sidebarWidth});
}

ContentView::~ContentView() = default;

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Until the window first shows: when the sidebar is shorter than both panes want, the
    // inspector keeps its whole form, and the list room for four of its ten rows. Afterwards the
    // panes share resizes and the divider is the user's.
    if (shown_)
        return;
    // Height left for the two panes once the splitter's handle is taken off.
    const int total = event->size().height() - sidebar_->handleWidth();
    const int inspector = inspectorPane_->sizeHint().height();
    const int list = frameLineList_->sizeHint().height() + barHeight;
    // Everything fits: the sizes set in the constructor stay.
    if (inspector + list <= total)
        return;
    const int least = inspectorPane_->minimumSizeHint().height();
    const int listFloor = std::max(list * 4 / 10, sidebar_->widget(1)->minimumSizeHint().height());
    // The upper bound is raised to the minimum when the preferred height is smaller, since
    // std::clamp needs low ≤ high. Example: total 599, inspector wants 400 with minimum 250, list
    // wants 300 so its floor is 120; top = clamp(479, 250, 400) = 400, and the list gets 199.
    const int top = std::clamp(total - listFloor, least, std::max(inspector, least));
    sidebar_->setSizes({top, total - top});
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // From the first show on, resizeEvent no longer touches the divider.
    shown_ = true;
}

void ContentView::setSelection(std::optional<AspectRatio> selection) {
    selection_ = std::move(selection);
    // The remove button gives the keyboard focus back to the list when it turns off.
    QWidget* list = frameLineList_ ? frameLineList_->outlineView() : nullptr;
    // Moved before the button is disabled below, since disabling a focused widget makes Qt send
    // the focus elsewhere.
    if (!selection_ && removeButton_->hasFocus() && list)
        list->setFocus(Qt::OtherFocusReason);
    removeButton_->setEnabled(selection_.has_value());
    // Emitted on every write, even when the value is unchanged.
    emit selectionChanged();
}

platform::Binding<std::optional<AspectRatio>> ContentView::selectionBinding() {
    // Reads return a copy of selection_; writes go through setSelection so the button and the
    // signal follow every write from the list or the inspector.
    return {[this] { return selection_; },
            [this](const std::optional<AspectRatio>& value) { setSelection(value); }};
}

void ContentView::setPresentExporter(bool present) {
    // Ignores false, and a second request while the panel call is still running.
    if (!present || presentExporter_)
        return;
    presentExporter_ = true;
    // The panel offers PNG only and proposes the overlay's description as the file name.
    platform::presentFileExporter(
        this, overlayModel_, {platform::UTType::png()}, overlayModel_.overlay().description(),
        [this](const platform::FileExportResult& result) { exportCompletion(result, this); });
    // Reset once the presenting call has returned.
    presentExporter_ = false;
}

// Runs a command and catches what it throws, so a failure becomes a logged warning and an error
// dialog on this view.
template <class Command> void ContentView::perform(Command&& command) {
    // Nothing may leave a command into the event loop: a failure is shown and logged.
    try {
        command();
    } catch (const std::bad_alloc&) {
        qCWarning(platform::systemLog, "Command failed: out of memory");
        platform::presentError(
            platform::GenericError(QStringLiteral("The overlay could not be changed."),
                                   QStringLiteral("There is not enough memory for it.")),
            this);
    } catch (const std::exception& error) {
        qCWarning(platform::systemLog).noquote()
            << QStringLiteral("Command failed: ") + QString::fromUtf8(error.what());
        platform::presentError(error, this);
    }
}

void ContentView::exportPNG() {
    // Wrapped so that an exception from presenting the panel is shown rather than thrown into the
    // event loop.
    perform([this] { setPresentExporter(true); });
}

void ContentView::setAsOverlay() {
    vistrels::setOverlayAction(overlayModel_.overlay(), this);
}

void ContentView::addFrameLine() {
    perform([this] {
        // The selected copy is passed as the parent, so the new frame line goes under it; the
        // selection itself is not changed.
        if (selection_)
            addChild(overlayModel_.overlay(), AspectRatio::defaultRatio(), *selection_);
        else
            addChildToRoot(overlayModel_.overlay(), AspectRatio::defaultRatio());
    });
}

void ContentView::removeFrameLine() {
    perform([this] {
        if (!selection_)
            return;
        overlay::OverlayGen& overlay = overlayModel_.overlay();
        // Looked up afresh by id, since selection_ may hold older values; if no frame line has
        // that id, nothing is removed.
        if (const std::optional<AspectRatio> current = child(overlay, selection_->id))
            removeChild(overlay, *current);
        // Cleared whether or not anything was removed, which also turns the remove button off.
        setSelection(std::nullopt);
    });
}

void exportCompletion(const platform::FileExportResult& result, QWidget* parent) {
    // On success only the path is logged, and nothing is shown.
    if (result.succeeded()) {
        qCInfo(platform::systemLog).noquote()
            << QStringLiteral("Exported the PNG to ") + result.path;
        return;
    }
    // On failure result.error is dereferenced.
    platform::presentError(*result.error, parent);
    std::cout << result.error->what() << std::endl;
}

} // namespace vistrels
