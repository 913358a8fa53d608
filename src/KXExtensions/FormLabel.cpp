/*
 * Lays out labelled form rows and stacks them so that their controls line up. Each FormLabelRow
 * installs a FormRowLayout that places the label at its preferred size and the control after it,
 * and reports the control's leading x as the row's guide. ControlAlignedStack takes the largest
 * guide among its shown members and shifts each one right by the difference. So all controls start
 * at one x while longer labels reach further left. Both layouts own the layout items they are
 * given and delete them when destroyed.
 */
#include "FormLabel.h"

#include <QStyle>

#include <algorithm>

namespace kx {

namespace {

// A negative style metric means the style defers to layoutSpacing; a result that is still negative
// becomes 0, so the gap is never negative.
int defaultSpacing(const QWidget* widget, Qt::Orientation orientation) {
    const QStyle* style = widget->style();
    int spacing =
        style->pixelMetric(orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing
                                                         : QStyle::PM_LayoutVerticalSpacing,
                           nullptr, widget);
    if (spacing < 0)
        spacing = style->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType,
                                       orientation, nullptr, widget);
    return std::max(spacing, 0);
}

// Top of a box of `height` placed in a band of `available` starting at `top`; neither top nor
// bottom means centred, e.g. top 10, band 30 and height 20 give 15.
int alignedY(Qt::Alignment alignment, int top, int available, int height) {
    if (alignment & Qt::AlignTop)
        return top;
    if (alignment & Qt::AlignBottom)
        return top + available - height;
    return top + (available - height) / 2;
}

// Places the label at its preferred size and the control after it; the control takes the
// remaining width only when it can grow.
class FormRowLayout : public QLayout {
public:
    // Being parented to the row makes this the row's layout; item 0 is the label and item 1 the
    // control, and the methods below act only while both are present.
    FormRowLayout(FormLabelRow* row, QWidget* label, QWidget* control, Qt::Alignment alignment)
        : QLayout(row), row_(row), alignment_(alignment) {
        setContentsMargins(0, 0, 0, 0);
        addWidget(label);
        addWidget(control);
    }
    ~FormRowLayout() override { qDeleteAll(items_); }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override {
        return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
    }
    // The row reports horizontal growth only when its control expands horizontally.
    Qt::Orientations expandingDirections() const override {
        return items_.size() == 2 ? items_[1]->expandingDirections() & Qt::Horizontal
                                  : Qt::Orientations();
    }

    int spacingValue() const {
        return spacing() >= 0 ? spacing() : defaultSpacing(row_, Qt::Horizontal);
    }

    // Label width plus spacing: an 80-pixel label with 6-pixel spacing puts the control 86 pixels
    // in.
    int controlLeading() const {
        return items_.size() == 2 ? items_[0]->sizeHint().width() + spacingValue() : 0;
    }

    QSize sizeHint() const override { return size(false); }
    QSize minimumSize() const override { return size(true); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (items_.size() != 2)
            return;
        const QSize labelSize = items_[0]->sizeHint();
        const QSize controlHint = items_[1]->sizeHint();
        const int x = rect.x() + controlLeading();
        // rect.right() + 1 is the first column past the rect, so this is the width left after the
        // label, clamped to 0 when the label alone overfills the row.
        const int remaining = std::max(0, rect.right() + 1 - x);
        const int controlWidth = (items_[1]->expandingDirections() & Qt::Horizontal)
                                     ? remaining
                                     : std::min(controlHint.width(), remaining);
        const int labelHeight = std::min(labelSize.height(), rect.height());
        const int controlHeight = std::min(controlHint.height(), rect.height());
        items_[0]->setGeometry(QRect(rect.x(),
                                     alignedY(alignment_, rect.y(), rect.height(), labelHeight),
                                     labelSize.width(), labelHeight));
        items_[1]->setGeometry(QRect(x,
                                     alignedY(alignment_, rect.y(), rect.height(), controlHeight),
                                     controlWidth, controlHeight));
    }

private:
    // The label always counts at its preferred width, even for the minimum size, so only the
    // control can shrink.
    QSize size(bool minimum) const {
        if (items_.size() != 2)
            return {};
        const QSize label = items_[0]->sizeHint();
        const QSize control = minimum ? items_[1]->minimumSize() : items_[1]->sizeHint();
        return {label.width() + spacingValue() + control.width(),
                std::max(label.height(), control.height())};
    }

    FormLabelRow* row_;
    Qt::Alignment alignment_;
    QList<QLayoutItem*> items_;
};

} // namespace

FormLabelRow::FormLabelRow(QWidget* label, QWidget* control, Qt::Alignment verticalAlignment,
                           QWidget* parent)
    : QWidget(parent), label_(label), control_(control),
      alignment_(verticalAlignment & Qt::AlignVertical_Mask) {
    // Only the vertical bits are kept; anything that is neither top nor bottom, including baseline
    // or no alignment, is treated as centred.
    if (!(alignment_ & (Qt::AlignTop | Qt::AlignBottom)))
        alignment_ = Qt::AlignVCenter;
    new FormRowLayout(this, label, control, alignment_);
}

int FormLabelRow::controlAlignment() const {
    // The cast holds because the constructor installed a FormRowLayout as this widget's layout.
    return static_cast<const FormRowLayout*>(layout())->controlLeading();
}

QWidget* formLabel(QWidget* control, QWidget* label, Qt::Alignment verticalAlignment) {
    // The row starts without a parent; here the control comes first and the label second.
    return new FormLabelRow(label, control, verticalAlignment);
}

ControlAlignedStack::~ControlAlignedStack() {
    qDeleteAll(items_);
}

void ControlAlignedStack::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* ControlAlignedStack::itemAt(int index) const {
    return items_.value(index);
}

QLayoutItem* ControlAlignedStack::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A form row's guide is its control's offset; any other item, including nested layouts and
// spacers, has guide 0.
int ControlAlignedStack::guide(const QLayoutItem* item) {
    if (const auto* row = qobject_cast<const FormLabelRow*>(item->widget()))
        return row->controlAlignment();
    return 0;
}

int ControlAlignedStack::verticalSpacing() const {
    if (spacing() >= 0)
        return spacing();
    // Without a spacing of its own, the gap comes from the parent widget's style, and is 0 while
    // the layout has no parent widget.
    return parentWidget() ? defaultSpacing(parentWidget(), Qt::Vertical) : 0;
}

// Each member sits at maxGuide - guide, so the width is the largest offset plus member width: rows
// with guides 86 and 60 and widths 200 and 180 get offsets 0 and 26 and a total width of 206.
QSize ControlAlignedStack::layoutSize(bool minimum) const {
    int maxGuide = 0;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            maxGuide = std::max(maxGuide, guide(item));
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = minimum ? item->minimumSize() : item->sizeHint();
        width = std::max(width, maxGuide - guide(item) + s.width());
        height += s.height();
        ++shown;
    }
    // Gaps go only between shown members, and hidden members add no height: three shown members
    // add two gaps.
    if (shown > 1)
        height += (shown - 1) * verticalSpacing();
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize ControlAlignedStack::sizeHint() const {
    return layoutSize(false);
}

QSize ControlAlignedStack::minimumSize() const {
    return layoutSize(true);
}

void ControlAlignedStack::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    int maxGuide = 0;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            maxGuide = std::max(maxGuide, guide(item));
    // Members are stacked top-down at their preferred heights and never stretched vertically, so
    // extra height stays empty below the last one.
    int y = area.y();
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int x = area.x() + maxGuide - guide(item);
        const int available = std::max(0, area.right() + 1 - x);
        // A horizontally expanding member takes all the width from its offset to the right edge;
        // others keep their hint, cut to what is left.
        const int width = (item->expandingDirections() & Qt::Horizontal)
                              ? available
                              : std::min(hint.width(), available);
        item->setGeometry(QRect(x, y, width, hint.height()));
        y += hint.height() + verticalSpacing();
    }
}

} // namespace kx
