#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

namespace vistrels {

// A form section's header: the title in bold, in the secondary text colour.
QLabel* sectionHeader(const QString& title);
// A thin horizontal line between sections.
QFrame* divider();

} // namespace vistrels
