/*
 * Tests the Inspector panel, which keeps its chosen tab in user defaults under Inspector::tabKey
 * and shows a matching view as its content: ImageEditView for tab 1, RatioEditView for tab 2, and
 * a QLabel for any other stored number. The fixture holds the frame line selection itself and
 * hands each Inspector a Binding over it. Tests change that field and then call selectionChanged,
 * or change the model, and read content() again to see what the inspector now shows.
 */
#include <app/ImageEditView.h>
#include <app/Inspector.h>
#include <app/RatioEditView.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/NumberField.h>
#include <platform/Foundation/UserDefaults.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using overlay::AspectRatio;
using vistrels::Inspector;

namespace {

struct InspectorTest : ::testing::Test {
    // Clearing the stored tab both before and after each test means every test starts from the
    // default tab, whatever order the tests run in. The first test relies on this when it expects
    // ImageEditView.
    InspectorTest() { platform::UserDefaults::standard().remove(Inspector::tabKey); }
    ~InspectorTest() override { platform::UserDefaults::standard().remove(Inspector::tabKey); }

    // Every Inspector built in one test gets a getter and setter over the same `selection` field,
    // so they all share one selection. The lambdas capture `this`, so a binding must not outlive
    // the fixture.
    platform::Binding<std::optional<AspectRatio>> selectionBinding() {
        return {[this] { return selection; },
                [this](const std::optional<AspectRatio>& s) { selection = s; }};
    }

    vistrels::ViewModel model;
    std::optional<AspectRatio> selection;
};

} // namespace

// The second window is built before the click and uses a different model, yet it switches too. So
// a stored tab is followed by windows already open, not only by ones opened later.
TEST_F(InspectorTest, TabIsStoredAndFollowedByEveryWindow) {
    Inspector first(model, selectionBinding());
    vistrels::ViewModel otherModel;
    Inspector second(otherModel, selectionBinding());
    first.show();
    EXPECT_TRUE(qobject_cast<vistrels::ImageEditView*>(first.content()));
    EXPECT_EQ(first.tabButton(1)->toolTip(), "Adjust document settings.");
    EXPECT_EQ(first.tabButton(2)->toolTip(), "Adjust settings of the selected frame line.");
    EXPECT_GE(first.minimumHeight(), 100);

    QTest::mouseClick(first.tabButton(2), Qt::LeftButton);
    // Clicking button 2 writes its number, 2, under tabKey.
    EXPECT_EQ(platform::UserDefaults::standard().integer(Inspector::tabKey), 2);
    EXPECT_TRUE(qobject_cast<vistrels::RatioEditView*>(first.content()));
    EXPECT_TRUE(qobject_cast<vistrels::RatioEditView*>(second.content()));

    // A window opened later starts on the stored tab.
    Inspector third(model, selectionBinding());
    EXPECT_TRUE(qobject_cast<vistrels::RatioEditView*>(third.content()));
    EXPECT_TRUE(third.tabButton(2)->isChecked());
    EXPECT_FALSE(third.tabButton(1)->isChecked());
}

// Only tabs 1 and 2 have views, so a stored 3 yields a label that names the number and leaves both
// buttons unchecked. Clicking a button stores a valid tab again.
TEST_F(InspectorTest, InvalidStoredTabShowsItsNumberUntilAButtonRepairsIt) {
    platform::UserDefaults::standard().setInteger(Inspector::tabKey, 3);
    Inspector inspector(model, selectionBinding());
    auto* text = qobject_cast<QLabel*>(inspector.content());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Invalid Tab: 3");
    EXPECT_FALSE(inspector.tabButton(1)->isChecked());
    EXPECT_FALSE(inspector.tabButton(2)->isChecked());
    QTest::mouseClick(inspector.tabButton(1), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<vistrels::ImageEditView*>(inspector.content()));
}

// Tab 2 is stored before construction so the form appears at once. With `selection` still empty,
// that form starts disabled.
TEST_F(InspectorTest, FrameLineTabFollowsTheSelectionAndItsRemoval) {
    platform::UserDefaults::standard().setInteger(Inspector::tabKey, 2);
    Inspector inspector(model, selectionBinding());
    auto* form = qobject_cast<vistrels::RatioEditView*>(inspector.content());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->disabled());

    selection = model.overlay().ratios().front();
    // Writing the field alone sends no signal. The call makes the inspector build its form again,
    // so content() is fetched anew below.
    inspector.selectionChanged();
    form = qobject_cast<vistrels::RatioEditView*>(inspector.content());
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->disabled());

    // The selected frame line is deleted: the form turns disabled.
    model.overlay().setRatios({});
    form = qobject_cast<vistrels::RatioEditView*>(inspector.content());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->disabled());
}

TEST_F(InspectorTest, GridLinkStaysOnlyWhileTheFrameLineFormIsShown) {
    platform::UserDefaults::standard().setInteger(Inspector::tabKey, 2);
    selection = model.overlay().ratios().front();
    Inspector inspector(model, selectionBinding());
    // Each call reads content() again, because building the form again replaces the widget. A
    // pointer kept from before would refer to the old form.
    auto form = [&inspector] {
        return qobject_cast<vistrels::RatioEditView*>(inspector.content());
    };
    ASSERT_TRUE(form());
    QTest::mouseClick(form()->linkButton(), Qt::LeftButton);
    ASSERT_TRUE(form()->linkGridSettings());

    // Built again for a new selection, the form keeps its link.
    inspector.selectionChanged();
    ASSERT_TRUE(form());
    EXPECT_TRUE(form()->linkGridSettings());

    // Shown again after the other tab, it starts with the link off.
    QTest::mouseClick(inspector.tabButton(1), Qt::LeftButton);
    QTest::mouseClick(inspector.tabButton(2), Qt::LeftButton);
    ASSERT_TRUE(form());
    EXPECT_FALSE(form()->linkGridSettings());
    EXPECT_FALSE(form()->linkButton()->isChecked());
}
