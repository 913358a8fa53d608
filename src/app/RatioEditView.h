#pragma once

#include <overlay/AspectRatio.h>
#include <platform/Foundation/Binding.h>

#include <QWidget>

#include <optional>

class QAbstractButton;
class QCheckBox;

namespace overlay {
class OverlayGen;
}
namespace platform {
class NumberField;
}

namespace vistrels {

class CustomColorPicker;
class GridTypePicker;

// The inspector's "Frame Line" tab: every setting of the selected frame line, found in the
// overlay's tree by its id. Each read and write looks the frame line up by id again and goes
// through its place in the tree, so an edit lands on that frame line wherever it now lies, and
// nowhere when it has left the tree. Without a frame line the form shows a fresh default frame
// line, disabled.
class RatioEditView : public QWidget {
    Q_OBJECT
public:
    RatioEditView(const std::optional<overlay::AspectRatio>& selection,
                  overlay::OverlayGen& overlay, QWidget* parent = nullptr);

    bool disabled() const { return disabled_; }
    const platform::Binding<overlay::AspectRatio>& ratio() const { return ratio_; }

    bool linkGridSettings() const { return linkGridSettings_; }
    void setLinkGridSettings(bool link);

    platform::NumberField* widthField() const { return width_; }
    platform::NumberField* heightField() const { return height_; }
    platform::NumberField* weightField() const { return weight_; }
    QAbstractButton* rotateButton() const { return rotate_; }
    CustomColorPicker* colorPicker() const { return color_; }
    CustomColorPicker* fillColorPicker() const { return fillColor_; }
    QCheckBox* eraseSwitch() const { return erase_; }
    GridTypePicker* rowsPicker() const { return rows_; }
    GridTypePicker* columnsPicker() const { return columns_; }
    QAbstractButton* linkButton() const { return link_; }

    // Shows the frame line's current values and runs the grid link.
    void refresh();

private:
    void build();
    // The grid link: a changed row type is copied to the columns and the other way round.
    void followGridChanges();

    platform::Binding<overlay::AspectRatio> ratio_;
    bool disabled_ = false;
    bool linkGridSettings_ = false;
    overlay::GridType observedRows_;
    overlay::GridType observedColumns_;

    platform::NumberField* width_ = nullptr;
    platform::NumberField* height_ = nullptr;
    platform::NumberField* weight_ = nullptr;
    QAbstractButton* rotate_ = nullptr;
    CustomColorPicker* color_ = nullptr;
    CustomColorPicker* fillColor_ = nullptr;
    QCheckBox* erase_ = nullptr;
    GridTypePicker* rows_ = nullptr;
    GridTypePicker* columns_ = nullptr;
    QAbstractButton* link_ = nullptr;
};

} // namespace vistrels
