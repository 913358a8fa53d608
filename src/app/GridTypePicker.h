#pragma once

#include <overlay/GridType.h>
#include <platform/AppKit/NumberFormatter.h>
#include <platform/Foundation/Binding.h>

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;

namespace platform {
class NumberField;
}

namespace vistrels {

// Edits a frame line's row or column grid: a menu of the three kinds and a size field, kept in
// step with the bound grid type both ways.
class GridTypePicker : public QWidget {
    Q_OBJECT
public:
    enum class ControlGridType { none, pixels, divisor };
    static constexpr std::array<ControlGridType, 3> allCases{
        ControlGridType::none, ControlGridType::pixels, ControlGridType::divisor};
    static QString rawValue(ControlGridType kind);
    static std::optional<ControlGridType> fromRawValue(const QString& raw);
    static QString menuTitle(ControlGridType kind);

    GridTypePicker(QString title, platform::Binding<overlay::GridType> gridType,
                   QWidget* parent = nullptr);

    ControlGridType gridSelection() const { return gridSelection_; }
    std::int64_t gridSize() const { return gridSize_; }

    // Writes the grid type the controls show into the binding.
    void applyControls();
    // Shows the given grid type in the controls (none keeps the size).
    void syncControls(const overlay::GridType& gridType);
    // Follows a change of the bound grid type made elsewhere.
    void refresh();

    QComboBox* menu() const { return menu_; }
    platform::NumberField* sizeField() const { return sizeField_; }

private:
    void setState(ControlGridType selection, std::int64_t size);
    void updateWidgets();

    const QString title_;
    platform::Binding<overlay::GridType> gridType_;
    ControlGridType gridSelection_ = ControlGridType::none;
    std::int64_t gridSize_ = 0;
    overlay::GridType observed_;
    platform::NumberFormatter sizeFormatter_;
    QComboBox* menu_;
    platform::NumberField* sizeField_;
};

} // namespace vistrels
