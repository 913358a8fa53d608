#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

namespace kx {

// A labelled form row: the label on the left, the control to its right after the default
// spacing, both placed vertically by the row's alignment (top, centre or bottom). The row's
// leading alignment guide is the x position of the control's leading edge.
class FormLabelRow : public QWidget {
    Q_OBJECT
public:
    FormLabelRow(QWidget* label, QWidget* control, Qt::Alignment verticalAlignment,
                 QWidget* parent = nullptr);

    QWidget* label() const { return label_; }
    QWidget* control() const { return control_; }
    Qt::Alignment verticalAlignment() const { return alignment_; }
    // Where the control starts inside the row: the row lines up on this in a
    // ControlAlignedStack.
    int controlAlignment() const;

private:
    QWidget* label_;
    QWidget* control_;
    Qt::Alignment alignment_;
};

// The receiving control as the right-hand member of a labelled row.
QWidget* formLabel(QWidget* control, QWidget* label,
                   Qt::Alignment verticalAlignment = Qt::AlignVCenter);

// A vertical stack that lines its members up on their leading alignment guide: a form row's
// guide is its control's leading edge, any other widget's guide is its own leading edge. So the
// controls of several rows share one vertical line and each label reaches out to the left.
class ControlAlignedStack : public QLayout {
public:
    explicit ControlAlignedStack(QWidget* parent = nullptr) : QLayout(parent) {}
    ~ControlAlignedStack() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    static int guide(const QLayoutItem* item);
    int verticalSpacing() const;
    QSize layoutSize(bool minimum) const;
    QList<QLayoutItem*> items_;
};

} // namespace kx
