#include "NumberField.h"

namespace platform {

NumberField::NumberField(const NumberFormatter& formatter, std::function<double()> get,
                         std::function<void(double)> set, QWidget* parent)
    : QLineEdit(parent), formatter_(formatter), get_(std::move(get)), set_(std::move(set)) {
    connect(this, &QLineEdit::editingFinished, this, &NumberField::commit);
    setText(formatter_.string(get_()));
}

void NumberField::refresh() {
    if (hasFocus() && isModified())
        return;
    const QString text = formatter_.string(get_());
    if (text != this->text())
        setText(text);
}

void NumberField::commit() {
    if (isModified()) {
        setModified(false);
        if (const auto value = formatter_.number(text()))
            set_(*value);
    }
    const QString text = formatter_.string(get_());
    if (text != this->text())
        setText(text);
}

} // namespace platform
