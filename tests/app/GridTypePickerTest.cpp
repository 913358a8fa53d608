/*
 * Drives the grid picker, a menu of grid kinds with a number field for the size, through a binding
 * to a GridType that the test owns and whose writes it counts. choose and typeSize act by keys, as
 * a user would, so the picker's own handlers write back through the binding. refresh makes the
 * picker take up a value changed behind its back. While No Grid is chosen, the picker keeps the
 * last size and hands it to the next kind chosen.
 */
#include <app/GridTypePicker.h>
#include <platform/AppKit/NumberField.h>

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using overlay::GridType;
using vistrels::GridTypePicker;
using Kind = GridTypePicker::ControlGridType;

namespace {

// A grid type owned by the test, with every write through the binding counted.
struct BoundGrid {
    // Default-constructed in the second test, where the picker reads it as No Grid with size 0.
    GridType value;
    int writes = 0;
    // The lambdas capture this, so the BoundGrid must outlive the picker that holds the binding.
    platform::Binding<GridType> binding() {
        return {[this] { return value; },
                [this](const GridType& v) {
                    value = v;
                    ++writes;
                }};
    }
};

// Home goes to the first entry, then one Down per step, so the enumeration's integer value must
// equal the kind's row in the menu.
void choose(GridTypePicker& picker, Kind kind) {
    QComboBox* menu = picker.menu();
    QTest::keyClick(menu, Qt::Key_Home);
    for (int i = 0; i < int(kind); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
}

void typeSize(GridTypePicker& picker, const QString& text) {
    platform::NumberField* field = picker.sizeField();
    field->setFocus();
    // Selecting everything first makes the typed text replace the field's contents; Return then
    // commits it.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

TEST(GridTypePicker, RawValuesAndTitles) {
    EXPECT_EQ(GridTypePicker::fromRawValue("divisor"), Kind::divisor);
    // Raw values match case-sensitively: "Divisor" is unknown.
    EXPECT_EQ(GridTypePicker::fromRawValue("Divisor"), std::nullopt);
    EXPECT_EQ(GridTypePicker::menuTitle(Kind::none), "No Grid");
    EXPECT_EQ(GridTypePicker::menuTitle(Kind::pixels), "Pixel");
    EXPECT_EQ(GridTypePicker::menuTitle(Kind::divisor), "Divided");
}

TEST(GridTypePicker, NoGridKeepsTheSizeForTheNextKind) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BoundGrid grid{GridType::pixels(100)};
    GridTypePicker picker(QStringLiteral("Rows"), grid.binding());
    EXPECT_EQ(picker.menu()->currentText(), "Pixel");
    EXPECT_EQ(picker.sizeField()->text(), "100");
    EXPECT_TRUE(picker.sizeField()->isEnabled());

    choose(picker, Kind::none);
    // The grid becomes none, yet the disabled field still shows 100, and Divided later takes up
    // that 100.
    EXPECT_EQ(grid.value, GridType::none());
    EXPECT_EQ(picker.sizeField()->text(), "100");
    EXPECT_FALSE(picker.sizeField()->isEnabled());

    choose(picker, Kind::divisor);
    EXPECT_EQ(grid.value, GridType::divisor(100));
}

TEST(GridTypePicker, StartingFromNoGridTakesSizeZeroThenTypedSizes) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BoundGrid grid;
    GridTypePicker picker(QStringLiteral("Columns"), grid.binding());
    EXPECT_EQ(picker.menu()->currentText(), "No Grid");
    EXPECT_EQ(picker.sizeField()->text(), "0");
    EXPECT_FALSE(picker.sizeField()->isEnabled());

    choose(picker, Kind::pixels);
    // Nothing was kept before, so the first real kind gets size 0.
    EXPECT_EQ(grid.value, GridType::pixels(0));

    choose(picker, Kind::divisor);
    typeSize(picker, QStringLiteral("4"));
    EXPECT_EQ(grid.value, GridType::divisor(4));

    typeSize(picker, QStringLiteral("2.5")); // not a whole number: rejected
    // A rejected entry writes nothing, and the field goes back to the last accepted 4.
    EXPECT_EQ(grid.value, GridType::divisor(4));
    EXPECT_EQ(picker.sizeField()->text(), "4");

    typeSize(picker, QStringLiteral("1000"));
    EXPECT_EQ(grid.value, GridType::divisor(1000));
    // The stored value is 1000, while the field shows it with the US group separator.
    EXPECT_EQ(picker.sizeField()->text(), "1,000");
}

TEST(GridTypePicker, FollowsTheBoundValueAndSettles) {
    BoundGrid grid{GridType::pixels(100)};
    GridTypePicker picker(QStringLiteral("Rows"), grid.binding());
    grid.value = GridType::divisor(3);
    picker.refresh();
    // A single refresh pulls both the kind and the size from the bound value.
    EXPECT_EQ(picker.gridSelection(), Kind::divisor);
    EXPECT_EQ(picker.gridSize(), 3);
    EXPECT_EQ(picker.menu()->currentText(), "Divided");
    // Both state values changed: each writes the same grid type back once, then it stops.
    EXPECT_EQ(grid.writes, 2);
    EXPECT_EQ(grid.value, GridType::divisor(3));
    // With nothing changed, a second refresh must write nothing.
    picker.refresh();
    EXPECT_EQ(grid.writes, 2);

    grid.value = GridType::none();
    picker.refresh();
    EXPECT_EQ(picker.gridSelection(), Kind::none);
    // Switching to none keeps the size at 3, and only the change of kind adds one write.
    EXPECT_EQ(picker.gridSize(), 3);
    EXPECT_EQ(grid.writes, 3);
}
