#pragma once

#include <platform/Foundation/Binding.h>

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

namespace platform {
class NumberField;
class NumberFormatter;
} // namespace platform

namespace vistrels {

// A form section's header: the title in bold, in the secondary text colour.
QLabel* sectionHeader(const QString& title);
// A thin horizontal line between sections.
QFrame* divider();
// A form's number field: bound through the formatter, at least 85 wide, with its help text.
platform::NumberField* numberField(const platform::NumberFormatter& formatter,
                                   platform::Binding<double> value, const QString& help);

} // namespace vistrels
