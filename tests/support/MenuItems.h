#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

namespace testsupport {

// An item's text as the menu shows it: without the "&" that marks its mnemonic ("&&" is a
// shown "&").
QString shownText(const QAction& action);
// The bar's menu whose title shows as `title`, or nullptr.
QMenu* menuNamed(const QMenuBar& bar, const QString& title);
// The menu's item that shows as `text`, or nullptr.
QAction* menuItem(const QMenu& menu, const QString& text);
// The menu's items as written, mnemonic marks included, "-" for a divider.
QStringList menuTitles(const QMenu& menu);
// The menu's items as shown, "-" for a divider.
QStringList shownItems(const QMenu& menu);

} // namespace testsupport
