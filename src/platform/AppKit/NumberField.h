#pragma once

#include "NumberFormatter.h"

#include <platform/Foundation/Binding.h>

#include <QLineEdit>

namespace platform {

// A text field bound to a number through a formatter. It shows the bound value, and writes the
// number back when the user commits the text (Return or leaving the field) and the formatter
// accepts it; rejected text leaves the value unchanged and the field shows the value again.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    NumberField(const NumberFormatter& formatter, Binding<double> value, QWidget* parent = nullptr);

    // Shows the bound value again (unless the user is in the middle of typing).
    void refresh();

private:
    void commit();

    const NumberFormatter& formatter_;
    Binding<double> value_;
};

} // namespace platform
