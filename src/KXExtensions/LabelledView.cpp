#include "LabelledView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// Hides what a control shows as its own label: the text of check boxes and radio buttons
// (kept as their accessible name) and labels that name a buddy control.
void hideLabels(QWidget* content) {
    QList<QWidget*> widgets = content->findChildren<QWidget*>();
    widgets.prepend(content);
    for (QWidget* w : widgets) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->accessibleName().isEmpty())
                button->setAccessibleName(button->text());
            button->setText(QString());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            label->hide();
        }
    }
}

// The small caption font: ten points where the body text has thirteen, never below six.
QFont captionFont() {
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(font.pointSizeF() * 10.0 / 13.0, 6.0));
    return font;
}

QWidget* captionLayout(QWidget* content, const QString& title) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    hideLabels(content);
    // A control that grows (a text field) fills the width; others keep their size, centred.
    const bool grows = content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    layout->addWidget(content, 0, grows ? Qt::Alignment() : Qt::AlignHCenter);

    auto* caption = new QLabel(localizedCaption(title));
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(captionFont());
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    caption->setPalette(palette);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setMargin(0);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

QString localizedCaption(const QString& key) {
    return QCoreApplication::translate("Localizable", key.toUtf8().constData());
}

QWidget* LabelledView::body(QWidget* content) const {
    return captionLayout(content, title);
}

QWidget* labelled(QWidget* control, const QString& title) {
    return LabelledView(title).body(control);
}

QWidget* WideLabelledView::body() const {
    return captionLayout(content(), title);
}

} // namespace kx
