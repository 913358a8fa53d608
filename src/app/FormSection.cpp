/*
 * Small widget factories shared by the sidebar forms; each returns a new widget with no parent,
 * which the caller's layout then takes over.
 */
#include "FormSection.h"

#include <platform/AppKit/NumberField.h>

#include <QFrame>
#include <QLabel>

namespace vistrels {

QLabel* sectionHeader(const QString& title) {
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // The placeholder role gives the muted text colour.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

platform::NumberField* numberField(const platform::NumberFormatter& formatter,
                                   platform::Binding<double> value, const QString& help) {
    auto* field = new platform::NumberField(formatter, std::move(value));
    field->setToolTip(help);
    // Keeps a field from shrinking below 85 pixels in tight forms.
    field->setMinimumWidth(85);
    return field;
}

} // namespace vistrels
