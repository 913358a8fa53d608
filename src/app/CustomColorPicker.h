#pragma once

#include <Pictor2/Color.h>
#include <platform/CoreGraphics/CGColor.h>
#include <platform/Foundation/Binding.h>

#include <QPointer>
#include <QWidget>

class QColorDialog;
class QToolButton;

namespace vistrels {

// The colour control of the inspector forms: a colour well that opens the colour panel (with
// opacity). The well keeps a platform colour of its own; it takes the bound colour each time it
// comes into view, and every colour picked is written back into the bound colour. A colour
// picked while the well is fully transparent comes in opaque.
class CustomColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit CustomColorPicker(platform::Binding<pictor::Color> color, QWidget* parent = nullptr);
    ~CustomColorPicker() override;

    const platform::CGColor& cgColor() const { return cgColor_; }
    // A new colour for the well; when it differs from the current one, the bound colour
    // follows it.
    void setCgColor(const platform::CGColor& color);

    // The colour panel, opened on the well's colour (made on first use).
    QColorDialog* openColorPanel();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickerToBoundColor();
    void panelColorChanged(const QColor& color);

    platform::Binding<pictor::Color> color_;
    platform::CGColor cgColor_ = platform::CGColor::clear();
    QToolButton* well_;
    QPointer<QColorDialog> panel_;
    bool updatingPanel_ = false;
};

} // namespace vistrels
