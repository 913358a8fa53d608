/*
 * Checks kx::formLabel, which puts a label beside a control in one row widget, and
 * kx::ControlAlignedStack, which stacks rows so that their controls start on one shared vertical
 * line. Positions are mapped into the form's coordinates after show so rows can be compared.
 */
#include <KXExtensions/FormLabel.h>

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FormLabel, RowsOfAStackLineTheirControlsUpWhateverTheLabelWidths) {
    QWidget form;
    auto* stack = new kx::ControlAlignedStack(&form);
    // Zero margins let the longest label start at x = 0, which 534 relies on.
    stack->setContentsMargins(0, 0, 0, 0);
    auto* shortLabel = new QLabel(QStringLiteral("W"));
    auto* longLabel = new QLabel(QStringLiteral("A much longer label"));
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* heading = new QLabel(QStringLiteral("Image"));
    stack->addWidget(kx::formLabel(first, shortLabel));
    stack->addWidget(kx::formLabel(second, longLabel));
    stack->addWidget(heading);
    form.show();

    // This precondition makes sure the labels differ in width; with equal widths the alignment
    // checks would pass trivially.
    ASSERT_NE(shortLabel->sizeHint().width(), longLabel->sizeHint().width());
    const int firstX = first->mapTo(&form, QPoint(0, 0)).x();
    EXPECT_EQ(firstX, second->mapTo(&form, QPoint(0, 0)).x());
    // Each label ends to the left of its control; a plain member starts at the shared line.
    EXPECT_LT(shortLabel->mapTo(&form, QPoint(shortLabel->width(), 0)).x(), firstX);
    EXPECT_EQ(longLabel->mapTo(&form, QPoint(0, 0)).x(), 0);
    // A widget that is not a formLabel row is placed at the controls' line, not at the left edge.
    EXPECT_EQ(heading->mapTo(&form, QPoint(0, 0)).x(), firstX);
}

TEST(FormLabel, RowAlignsLabelAndControlByTheGivenAlignment) {
    struct Case {
        Qt::Alignment alignment;
        // Distance between the label's and the control's reference lines.
        int (*offset)(const QRect& label, const QRect& control);
    };
    const Case cases[] = {
        {Qt::AlignTop, [](const QRect& l, const QRect& c) { return l.top() - c.top(); }},
        {Qt::AlignVCenter,
         [](const QRect& l, const QRect& c) { return l.center().y() - c.center().y(); }},
        {Qt::AlignBottom, [](const QRect& l, const QRect& c) { return l.bottom() - c.bottom(); }},
    };
    for (const Case& c : cases) {
        auto* label = new QLabel(QStringLiteral("Weight"));
        auto* control = new QLineEdit;
        // The control is three times the label's height, so top, centre and bottom alignment give
        // clearly different label positions.
        control->setFixedHeight(label->sizeHint().height() * 3);
        std::unique_ptr<QWidget> row(kx::formLabel(control, label, c.alignment));
        row->show();
        // A tolerance of 1 pixel allows for rounding when centring odd heights.
        EXPECT_NEAR(c.offset(label->geometry(), control->geometry()), 0, 1) << int(c.alignment);
        // For every alignment the control starts right of the label's last pixel column.
        EXPECT_GT(control->x(), label->geometry().right()) << int(c.alignment);
    }
}

} // namespace
