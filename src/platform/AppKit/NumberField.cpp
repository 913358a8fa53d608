/*
 * Keeps a line edit and a bound double in step. Text is parsed back only on editingFinished, and
 * the field is reformatted after each commit or refresh.
 */
#include "NumberField.h"

namespace platform {

NumberField::NumberField(const NumberFormatter& formatter, Binding<double> value, QWidget* parent)
    : QLineEdit(parent), formatter_(formatter), value_(std::move(value)) {
    connect(this, &QLineEdit::editingFinished, this, &NumberField::commit);
    setText(formatter_.string(value_.get()));
}

void NumberField::refresh() {
    // Skips a field the user is still editing, so outside updates do not overwrite typed text.
    if (hasFocus() && isModified())
        return;
    const QString text = formatter_.string(value_.get());
    if (text != this->text())
        setText(text);
}

void NumberField::commit() {
    if (isModified()) {
        setModified(false);
        if (const auto value = formatter_.number(text()))
            value_.set(*value);
    }
    const QString text = formatter_.string(value_.get());
    if (text != this->text())
        setText(text);
}

} // namespace platform
