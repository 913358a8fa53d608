/*
 * Checks how CustomColorPicker keeps a bound colour and its colour panel in step. A BoundColor
 * supplies the binding: its getter returns value, and its setter stores the colour and counts the
 * write, so a test can tell whether showing the picker or opening its panel wrote anything.
 * Showing the picker loads the bound colour, clamping its components into 0…1, and writes back
 * only when clamping changed it. Picks in the panel, swatch clicks and colours set directly on the
 * picker all come back through the same setter.
 */
#include <app/CustomColorPicker.h>
#include <platform/Foundation/Coding.h>

#include <QColorDialog>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using pictor::Color;
using vistrels::CustomColorPicker;

namespace {

struct BoundColor {
    Color value = Color::clear();
    int writes = 0;
    // Both lambdas capture this, so the BoundColor must outlive any picker holding the binding.
    platform::Binding<Color> binding() {
        return {[this] { return value; },
                [this](const Color& c) {
                    value = c;
                    ++writes;
                }};
    }
};

void expectColor(const Color& c, double r, double g, double b, double a) {
    // Components pass through conversions, so they are compared within 1e-6.
    EXPECT_NEAR(c.red(), r, 1e-6);
    EXPECT_NEAR(c.green(), g, 1e-6);
    EXPECT_NEAR(c.blue(), b, 1e-6);
    EXPECT_NEAR(c.alpha(), a, 1e-6);
}

} // namespace

TEST(CustomColorPicker, AppearingTakesTheBoundColourAndWritesItBackClamped) {
    BoundColor bound{Color::clear()};
    CustomColorPicker picker(bound.binding());
    EXPECT_EQ(bound.writes, 0);
    picker.show();
    // A clear colour shows as four zero components and, being in range, is not written back.
    EXPECT_EQ(std::vector<double>(picker.cgColor().components().begin(),
                                  picker.cgColor().components().end()),
              (std::vector<double>{0, 0, 0, 0}));
    expectColor(bound.value, 0, 0, 0, 0);

    // A decoded colour may hold components above 1; showing the picker clamps them.
    BoundColor bright;
    // A colour decoded from a dictionary keeps red at 2.0, unclamped.
    bright.value = pictor::Color::decode(platform::Decoder(platform::Value([] {
        platform::Dictionary d;
        d.set(QStringLiteral("red"), 2.0);
        d.set(QStringLiteral("green"), 0.25);
        d.set(QStringLiteral("blue"), 0.0);
        d.set(QStringLiteral("alpha"), 1.0);
        return d;
    }())));
    CustomColorPicker other(bright.binding());
    other.show();
    // Showing writes exactly once, with red clamped from 2 to 1 and the other components kept.
    EXPECT_EQ(bright.writes, 1);
    expectColor(bright.value, 1, 0.25, 0, 1);
}

TEST(CustomColorPicker, PicksFromThePanelAreWrittenBack) {
    BoundColor bound{Color::clear()};
    CustomColorPicker picker(bound.binding());
    picker.show();
    QTest::mouseClick(picker.findChild<QToolButton*>(), Qt::LeftButton);
    // The panel must be visible after the click and must offer an alpha channel.
    QColorDialog* panel = picker.openColorPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel));

    // Setting the panel's current colour writes through at once, with no OK.
    panel->setCurrentColor(QColor::fromRgbF(1, 0, 0, 1));
    expectColor(bound.value, 1, 0, 0, 1);

    // The panel works in 8 bits a channel: half opacity is 128 of 255.
    panel->setCurrentColor(QColor::fromRgbF(0, 0, 1, 0.5));
    // 0.5 × 255 = 127.5, kept as 128, so it reads back as 128/255 ≈ 0.50196.
    expectColor(bound.value, 0, 0, 1, 128 / 255.0);

    // A grey in the generic grey space gives equal channels with its alpha.
    picker.setCgColor(platform::CGColor::genericGray(0.25, 0.75));
    expectColor(bound.value, 0.25, 0.25, 0.25, 0.75);
}

TEST(CustomColorPicker, AppearingWithAColourInRangeWritesNothing) {
    // 0.2, 0.4, 0.6 and 0.8 all lie in 0…1, so showing writes nothing and the components pass
    // through unchanged.
    BoundColor bound{Color(0.2, 0.4, 0.6, 0.8)};
    CustomColorPicker picker(bound.binding());
    picker.show();
    EXPECT_EQ(bound.writes, 0);
    EXPECT_EQ(std::vector<double>(picker.cgColor().components().begin(),
                                  picker.cgColor().components().end()),
              (std::vector<double>{0.2, 0.4, 0.6, 0.8}));
}

TEST(CustomColorPicker, ASwatchPickedFromAFullyTransparentColourComesInOpaque) {
    BoundColor bound{Color::clear()};
    CustomColorPicker picker(bound.binding());
    picker.show();
    const int writes = bound.writes;
    QColorDialog* panel = picker.openColorPanel();
    // The panel shows the clear colour with full alpha, 255, while the bound colour keeps alpha 0
    // until something is picked.
    EXPECT_EQ(panel->currentColor().alpha(), 255);
    EXPECT_EQ(bound.writes, writes); // opening the panel changes nothing

    // The first grid of the panel holds its standard swatches, six rows of eight.
    QWidget* swatches = nullptr;
    // QWellArray is the Qt class of the panel's swatch grids; the first one found is taken.
    for (QWidget* child : panel->findChildren<QWidget*>())
        if (!swatches && QByteArray(child->metaObject()->className()) == "QWellArray")
            swatches = child;
    ASSERT_NE(swatches, nullptr);
    auto pickSwatch = [&](int row, int column) {
        // A cell is width/8 by height/6 and each click hits its centre. For example, a 200 × 120
        // grid has 25 × 20 cells, and row 1, column 0 is clicked at (12, 30).
        const QSize cell(swatches->width() / 8, swatches->height() / 6);
        QTest::mouseClick(swatches, Qt::LeftButton, {},
                          QPoint(cell.width() * column + cell.width() / 2,
                                 cell.height() * row + cell.height() / 2));
        const QColor shown = panel->currentColor();
        EXPECT_EQ(shown.alpha(), 255);
        // The bound colour takes the swatch's channels with alpha 1.
        expectColor(bound.value, shown.redF(), shown.greenF(), shown.blueF(), 1);
    };
    pickSwatch(1, 0);
    const Color first = bound.value;

    // The opacity set to 0 on purpose stays; another swatch picked then comes in opaque again.
    QColor invisible = panel->currentColor();
    invisible.setAlpha(0);
    panel->setCurrentColor(invisible);
    expectColor(bound.value, first.red(), first.green(), first.blue(), 0);
    // Row 0, column 1 is a different swatch, so the bound value must differ from first.
    pickSwatch(0, 1);
    EXPECT_FALSE(bound.value == first);
}
