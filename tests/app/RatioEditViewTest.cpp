/*
 * Tests RatioEditView, the form that edits one frame line of an OverlayGen, and ImageEditView,
 * which edits the overlay's size. The helpers drive the widgets with simulated keys, so every
 * value goes through the same parsing and limits as user input. The fixture's nested frame line
 * and its top-level twin hold equal values but different ids, so a test can tell which one a write
 * reached. Other tests cover rejected values, rotation, linked grids, a form with no frame line,
 * writes that follow an id through changes to the tree's shape, and a repeated id.
 */
#include "LogCapture.h"

#include <app/CustomColorPicker.h>
#include <app/GridTypePicker.h>
#include <app/ImageEditView.h>
#include <app/RatioEditView.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/NumberField.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using vistrels::RatioEditView;

namespace {

// Selecting all makes the typed text replace the old text, and Return commits it, as a user would.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Home goes to the first entry, then Down `index` times. By the tests below, 0 is "No Grid" and 1
// is "Pixel".
void choose(vistrels::GridTypePicker* picker, int index) {
    QTest::keyClick(picker->menu(), Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(picker->menu(), Qt::Key_Down);
}

// Two top-level frame lines, the first holding a nested one with the same values as the second.
struct Fixture : ::testing::Test {
    Fixture() {
        // A fixed US English locale makes texts such as "1.5" and "3000 px" parse and display the
        // same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AspectRatio nested(4, 3, pictor::Color::clear(), pictor::Color::clear(), 10,
                           GridType::none(), GridType::none(), std::nullopt);
        AspectRatio top(16, 9, pictor::Color::clear(), pictor::Color::clear(), 10, GridType::none(),
                        GridType::none(), std::vector<AspectRatio>{nested});
        // The copy keeps every value of `nested`; only the new id tells them apart.
        AspectRatio twin = nested;
        twin.id = QUuid::createUuid();
        overlay = std::make_unique<OverlayGen>(pictor::Size(3000, 2000, 0), pictor::Color::clear(),
                                               std::vector<AspectRatio>{top, twin});
    }
    // These read through `overlay` on each call. A reference is only good until the next change to
    // the ratios.
    const AspectRatio& nested() const { return overlay->ratios()[0].children->at(0); }
    const AspectRatio& twin() const { return overlay->ratios()[1]; }
    std::unique_ptr<OverlayGen> overlay;
};

} // namespace

using RatioEditViewTest = Fixture;

TEST_F(RatioEditViewTest, NestedSelectionEditsThatFrameLine) {
    RatioEditView form(nested(), *overlay);
    form.show();
    EXPECT_FALSE(form.disabled());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.widthField()->text(), "4");

    type(form.widthField(), QStringLiteral("1.5"));
    EXPECT_EQ(nested().width, 1.5);
    EXPECT_EQ(twin().width, 4);

    // Rejected entries leave the value as it was; they are not clamped to the minimum.
    type(form.widthField(), QStringLiteral("0.5")); // below the ratio minimum of 1
    EXPECT_EQ(nested().width, 1.5);
    type(form.heightField(), QStringLiteral("0"));
    EXPECT_EQ(nested().height, 3);

    // A fractional weight is refused, not rounded, so the weight stays 10.
    type(form.weightField(), QStringLiteral("12.5")); // pixels are whole
    EXPECT_EQ(nested().weight, 10);
    type(form.weightField(), QStringLiteral("0"));
    EXPECT_EQ(nested().weight, 0);
    EXPECT_EQ(form.weightField()->text(), "0 px");

    // Both start with clearParent on (twin keeps it), so the click turns it off for the edited
    // frame line only.
    QTest::mouseClick(form.eraseSwitch(), Qt::LeftButton);
    EXPECT_FALSE(nested().clearParent);
    EXPECT_TRUE(twin().clearParent);
}

TEST_F(RatioEditViewTest, RotateSwapsAndSwapsBack) {
    RatioEditView form(twin(), *overlay);
    form.show();
    QTest::mouseClick(form.rotateButton(), Qt::LeftButton);
    EXPECT_EQ(twin().width, 3);
    EXPECT_EQ(twin().height, 4);
    EXPECT_EQ(form.widthField()->text(), "3");
    EXPECT_EQ(form.heightField()->text(), "4");
    QTest::mouseClick(form.rotateButton(), Qt::LeftButton);
    EXPECT_EQ(twin().width, 4);
}

TEST_F(RatioEditViewTest, LinkedGridsFollowEachOtherOnlyWhileLinked) {
    RatioEditView form(twin(), *overlay);
    form.show();
    // Unlinked: independent.
    choose(form.rowsPicker(), 1);
    type(form.rowsPicker()->sizeField(), QStringLiteral("50"));
    EXPECT_EQ(twin().rowType, GridType::pixels(50));
    EXPECT_EQ(twin().columnType, GridType::none());

    // Switching the link on copies nothing by itself.
    QTest::mouseClick(form.linkButton(), Qt::LeftButton);
    EXPECT_TRUE(form.linkGridSettings());
    EXPECT_EQ(twin().columnType, GridType::none());

    type(form.rowsPicker()->sizeField(), QStringLiteral("60"));
    EXPECT_EQ(twin().rowType, GridType::pixels(60));
    EXPECT_EQ(twin().columnType, GridType::pixels(60));
    EXPECT_EQ(form.columnsPicker()->menu()->currentText(), "Pixel");

    // While linked, this works both ways: picking "No Grid" for columns also clears the rows and
    // updates the rows menu.
    choose(form.columnsPicker(), 0);
    EXPECT_EQ(twin().columnType, GridType::none());
    EXPECT_EQ(twin().rowType, GridType::none());
    EXPECT_EQ(form.rowsPicker()->menu()->currentText(), "No Grid");
}

TEST_F(RatioEditViewTest, WithoutAFrameLineTheFormIsDisabledAndWritesNothing) {
    // Both an empty selection and a frame line the overlay does not hold give a disabled form. It
    // logs its state once when built, shows default values, and its binding writes nothing.
    for (const std::optional<AspectRatio>& selection :
         {std::optional<AspectRatio>(), std::optional<AspectRatio>(AspectRatio::defaultRatio())}) {
        const std::vector<AspectRatio> before = overlay->ratios();
        testsupport::LogCapture log;
        RatioEditView form(selection, *overlay);
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                                [](const auto& line) {
                                    return line.text == "Ratio edit view for nil is disabled: true";
                                }),
                  1);
        form.show();
        EXPECT_TRUE(form.disabled());
        EXPECT_FALSE(form.isEnabled());
        EXPECT_FALSE(form.widthField()->isEnabled());
        EXPECT_EQ(form.widthField()->text(), "1");
        EXPECT_EQ(form.weightField()->text(), "10 px");
        EXPECT_TRUE(form.eraseSwitch()->isChecked());
        EXPECT_EQ(form.rowsPicker()->menu()->currentText(), "No Grid");
        form.ratio().set(AspectRatio::defaultRatio());
        EXPECT_EQ(overlay->ratios(), before);
    }
}

TEST_F(RatioEditViewTest, WritesFollowTheFrameLineWhenTheTreeChangesShape) {
    RatioEditView form(twin(), *overlay);
    form.show();
    const QUuid id = twin().id;
    // The frame line before it goes: its place is now the edited line's.
    overlay->modifyRatios([](std::vector<AspectRatio>& ratios) { ratios.erase(ratios.begin()); });
    type(form.widthField(), QStringLiteral("7"));
    ASSERT_EQ(overlay->ratios().size(), 1u);
    EXPECT_EQ(overlay->ratios()[0].id, id);
    EXPECT_EQ(overlay->ratios()[0].width, 7);

    // Once it has left the tree, reads give its last value and writes go nowhere.
    overlay->setRatios({});
    EXPECT_EQ(form.ratio().get().width, 7);
    EXPECT_EQ(form.ratio().get().id, id);
    type(form.widthField(), QStringLiteral("9"));
    EXPECT_TRUE(overlay->ratios().empty());
    EXPECT_EQ(form.ratio().get().width, 7);
}

TEST_F(RatioEditViewTest, RepeatedIdEditsTheFrameLineItShows) {
    // A damaged document: the top-level frame line repeats the nested one's id, with other
    // values and a nested frame line of its own.
    AspectRatio repeated = twin();
    repeated.id = nested().id;
    repeated.width = 2;
    repeated.height = 1;
    repeated.children = std::vector<AspectRatio>{AspectRatio::defaultRatio()};
    overlay->setRatios({overlay->ratios()[0], repeated});

    // The id is searched depth first, so the nested frame line inside the first top-level entry is
    // found before the later top-level entry with the same id. That entry stays exactly as it was.
    RatioEditView form(nested(), *overlay);
    form.show();
    EXPECT_EQ(form.widthField()->text(), "4"); // the first found, depth first: the nested one
    type(form.widthField(), QStringLiteral("7"));
    EXPECT_EQ(nested().width, 7);
    EXPECT_EQ(overlay->ratios()[1], repeated);
}

TEST(ImageEditView, EditsTheOverlaySize) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    OverlayGen overlay(pictor::Size(3000, 2000, 0), pictor::Color::clear(), {});
    vistrels::ImageEditView form(overlay);
    form.show();
    EXPECT_EQ(form.widthField()->text(), "3000 px");
    int changes = 0;
    QObject::connect(&overlay, &OverlayGen::objectWillChange, [&] { ++changes; });

    struct Case {
        platform::NumberField* field;
        QString text;
        pictor::Size expected;
    };
    // Each entry is typed in turn, and the size must match after each one. Width 99 is refused,
    // while 100 is accepted for height. "abc", "-1" and "12.5" leave the size unchanged, and a
    // value with its "px" unit is accepted.
    const Case cases[] = {
        {form.widthField(), "2500", {2500, 2000, 0}},
        {form.widthField(), "99", {2500, 2000, 0}},
        {form.heightField(), "100", {2500, 100, 0}},
        {form.heightField(), "abc", {2500, 100, 0}},
        {form.marginField(), "0", {2500, 100, 0}},
        {form.marginField(), "-1", {2500, 100, 0}},
        {form.marginField(), "12.5", {2500, 100, 0}},
        {form.marginField(), "40 px", {2500, 100, 40}},
    };
    for (const Case& c : cases) {
        type(c.field, c.text);
        EXPECT_EQ(overlay.size(), c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(form.widthField()->text(), "2500 px");

    // A change made elsewhere shows in the fields.
    overlay.setSize(pictor::Size(640, 480, 5));
    EXPECT_EQ(form.heightField()->text(), "480 px");
}
