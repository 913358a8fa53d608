/*
 * Finds menus and actions by the text a user sees, with mnemonic ampersands removed, so tests need
 * not know where the shortcuts sit.
 */
#include "MenuItems.h"

#include <QMenu>
#include <QMenuBar>

namespace testsupport {

QString shownText(const QAction& action) {
    const QString text = action.text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each & is dropped and the character after it kept, so "&&" shows one ampersand and "Save
        // &As" shows "Save As"; a final lone & stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QMenu* menuNamed(const QMenuBar& bar, const QString& title) {
    for (QAction* action : bar.actions())
        if (shownText(*action) == title)
            return action->menu();
    return nullptr;
}

QAction* menuItem(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && shownText(*action) == text)
            return action;
    return nullptr;
}

QStringList menuTitles(const QMenu& menu) {
    QStringList titles;
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

QStringList shownItems(const QMenu& menu) {
    QStringList items;
    for (QAction* action : menu.actions())
        items << (action->isSeparator() ? QStringLiteral("-") : shownText(*action));
    return items;
}

} // namespace testsupport
