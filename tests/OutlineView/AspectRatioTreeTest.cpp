/*
 * Tests run the generic tree helpers, the binding search, the tree diff and the outline view over
 * AspectRatio frame lines, whose nested lines live in the optional children member. testRatio
 * gives two top-level ratios, the first holding one nested line, and each test edits its own copy
 * and checks the outcome through ids, descriptions, printed output or model rows. The member
 * pointer kids is what every helper uses to descend into children.
 */
#include "FrameLines.h"

#include <OutlineView/OutlineView.h>
#include <OutlineView/TreeDiff.h>
#include <OutlineView/TreeOperations.h>
#include <overlay/AspectRatio.h>
#include <platform/Foundation/Binding.h>

#include <QAbstractItemModelTester>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace outline;
using overlay::AspectRatio;

namespace {

// One pointer to member passed to every helper, so all of them descend through the same optional
// children.
constexpr auto kids = &AspectRatio::children;
using testsupport::defaultFrameLine;

} // namespace

TEST(AspectRatioTree, OperationsWorkOnFrameLines) {
    auto ratios = AspectRatio::testRatio(); // 16 × 9 (4 × 3 nested), 9 × 16
    const AspectRatio wide = ratios[0];
    const AspectRatio nested = ratios[0].children->at(0);

    EXPECT_EQ(searchForParent(ratios, nested.id, kids)->id, wide.id);
    const AspectRatio added = defaultFrameLine(2.35, 1);
    // The second ratio had no child list; the add makes one holding the appended line, hence size
    // 1.
    addChild(ratios, added, ratios[1], std::nullopt, kids);
    EXPECT_EQ(ratios[1].children->size(), 1u);

    removeChild(ratios, nested, kids);
    // Removing the only child resets the optional instead of leaving an empty list, so the first
    // ratio reads as a leaf.
    EXPECT_FALSE(ratios[0].children); // its only nested frame line gone: a leaf
    // Moving the added line into the first ratio turns the second ratio back into a leaf.
    moveChild(ratios, added, ratios[0], std::nullopt, kids);
    EXPECT_EQ(ratios[0].children->at(0).id, added.id);
    EXPECT_FALSE(ratios[1].children);

    ::testing::internal::CaptureStdout();
    // printTree indents one space per level: top-level rows get one space, nested rows two.
    printTree(ratios, kids);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " Ratio 16.0 ∶ 9.0\n  Ratio 2.35 ∶ 1.0\n Ratio 9.0 ∶ 16.0\n");
}

TEST(AspectRatioTree, BindingSearchEditsANestedFrameLineInPlace) {
    auto ratios = AspectRatio::testRatio();
    const QUuid nestedId = ratios[0].children->at(0).id;
    platform::Binding<std::vector<AspectRatio>> binding(
        [&ratios] { return ratios; },
        [&ratios](const std::vector<AspectRatio>& value) { ratios = value; });
    // The found binding addresses the nested line inside the outer vector; its set goes back
    // through the outer setter into ratios.
    auto found = binding.searchForChild(nestedId, kids);
    ASSERT_TRUE(found);
    AspectRatio edited = found->get();
    // rotate turns the nested 4 × 3 line into 3 × 4, as the description then shows.
    edited.rotate();
    found->set(edited);
    EXPECT_EQ(ratios[0].children->at(0).description(), "Ratio 3.0 ∶ 4.0");
}

TEST(AspectRatioTree, DiffDescribesFrameLines) {
    const auto old = AspectRatio::testRatio();
    auto current = old;
    const AspectRatio added = defaultFrameLine(1, 1);
    // Appended to the first ratio's children after the existing 4 × 3 line, so at index 1.
    addChild(current, added, current[0], std::nullopt, kids);
    const auto actions = calculateDiff(old, current, kids);
    QStringList texts;
    for (const auto& action : actions)
        texts << action.description();
    EXPECT_TRUE(texts.contains(platform::uuidString(added.id) +
                               " was inserted into Optional(Ratio 16.0 ∶ 9.0)[1]"))
        << texts.join('\n').toStdString();
    EXPECT_EQ(actions.size(), 2u); // and the 4 × 3 frame line, whose parent changed
}

TEST(AspectRatioTree, OutlineShowsFrameLines) {
    std::vector<AspectRatio> ratios = AspectRatio::testRatio();
    std::optional<AspectRatio> selected;
    OutlineView<AspectRatio> outlineView(
        platform::Binding<std::vector<AspectRatio>>(
            [&ratios] { return ratios; },
            [&ratios](const std::vector<AspectRatio>& value) { ratios = value; }),
        kids,
        platform::Binding<std::optional<AspectRatio>>(
            [&selected] { return selected; },
            [&selected](const std::optional<AspectRatio>& value) { selected = value; }),
        [](platform::Binding<AspectRatio> r) { return new QLabel(r.get().description()); });
    // The container is owned here through unique_ptr; the model comes from coordinator and is
    // checked by a fatal tester from then on.
    std::unique_ptr<UIOutlineView> container(outlineView.makeNSView());
    auto* model = outlineView.coordinator();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The pushed ratio reaches the model only at updateNSView, giving 3 top rows with the first
    // still holding its nested line.
    ratios.push_back(defaultFrameLine(3, 2));
    outlineView.updateNSView();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    // The row widget holds the label as a descendant, so it is found with findChild.
    auto* label = container->outlineView->indexWidget(model->index(2, 0))->findChild<QLabel*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Ratio 3.0 ∶ 2.0");
}
