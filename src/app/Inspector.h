#pragma once

#include <overlay/AspectRatio.h>
#include <platform/Foundation/Binding.h>

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace vistrels {

class ViewModel;

// The upper pane of the sidebar: two icon tab buttons over a scrolling form, the image settings
// (tab 1) or the selected frame line's settings (tab 2). The chosen tab is stored in the user
// defaults under "SelectedInspectorTab", shared by every window and kept across runs.
class Inspector : public QWidget {
    Q_OBJECT
public:
    static inline const QString tabKey = QStringLiteral("SelectedInspectorTab");

    Inspector(ViewModel& overlayModel,
              platform::Binding<std::optional<overlay::AspectRatio>> selection,
              QWidget* parent = nullptr);

    // The stored tab number (1 when nothing is stored).
    static std::int64_t tabSelection();
    static void setTabSelection(std::int64_t tab);

    QAbstractButton* tabButton(int tab) const { return tab == 1 ? imageTab_ : frameLineTab_; }
    // The current tab's content: an ImageEditView, a RatioEditView or the invalid-tab text.
    QWidget* content() const { return content_; }
    QScrollArea* scrollView() const { return scroll_; }

    // Room for the whole of the frame-line form, the taller one, whichever tab is shown: a new
    // window shows all of its fields without scrolling.
    QSize sizeHint() const override;

public slots:
    // Builds the content again for the current selection.
    void selectionChanged();

private:
    void rebuild();
    void ratiosChanged();
    void updateTabButtons();

    ViewModel& overlayModel_;
    platform::Binding<std::optional<overlay::AspectRatio>> selection_;
    QAbstractButton* imageTab_;
    QAbstractButton* frameLineTab_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    std::int64_t shownTab_ = 0;
};

} // namespace vistrels
