#pragma once

#include <QWidget>

namespace overlay {
class OverlayGen;
}
namespace platform {
class NumberField;
}

namespace vistrels {

class CustomColorPicker;

// The inspector's "Image" tab: the overlay's width, height and margin in pixels and its
// background colour. Every committed edit writes the overlay's whole size or background colour.
class ImageEditView : public QWidget {
    Q_OBJECT
public:
    explicit ImageEditView(overlay::OverlayGen& overlay, QWidget* parent = nullptr);

    platform::NumberField* widthField() const { return width_; }
    platform::NumberField* heightField() const { return height_; }
    platform::NumberField* marginField() const { return margin_; }
    CustomColorPicker* backgroundPicker() const { return background_; }

    // Shows the overlay's current values.
    void refresh();

private:
    overlay::OverlayGen& overlay_;
    platform::NumberField* width_;
    platform::NumberField* height_;
    platform::NumberField* margin_;
    CustomColorPicker* background_;
};

} // namespace vistrels
