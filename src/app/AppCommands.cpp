/*
 * Application commands and windows. The maker's addresses are each a base from makerAddress, read
 * from an information-dictionary key with a built-in fallback, joined by withPath to a fixed path.
 * The help actions build their address again on every trigger. makeSettingsWindow returns a new
 * top-level widget with no parent, so the caller owns it and must delete it.
 */
#include "AppCommands.h"

#include <ContactForm/ContactForm.h>
#include <KXUpdater/UpdatesPreferencesView.h>
#include <platform/AppKit/OpenURL.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Bundle.h>
#include <platform/Foundation/Logging.h>
#include <platform/Updater/Updater.h>

#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vistrels {

namespace {

// A configured address, or the built-in one when it is missing or does not read as a web
// address.
QUrl makerAddress(const QString& key, const char* builtIn) {
    const platform::Value* value = platform::Bundle::main().objectForInfoDictionaryKey(key);
    if (value && value->isString()) {
        // StrictMode refuses ill-formed text, and a host is required as well, so a relative string
        // such as "docs" falls back to the built-in address.
        QUrl url(value->toString(), QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            return url;
        // A value that is not a string is dropped without a log. A string that is not a web
        // address is logged before the fallback.
        qCWarning(platform::systemLog, "%s in the information dictionary is not a web address: %s",
                  qUtf8Printable(key), qUtf8Printable(value->toString()));
    }
    return QUrl(QString::fromUtf8(builtIn));
}

QUrl withPath(QUrl base, const QString& path) {
    QString joined = base.path();
    // Trailing slashes are removed so that the join gives one slash: the base path "/kb/" becomes
    // "/kb", then "/kb/vistrels". An empty base path gives "/vistrels".
    while (joined.endsWith(u'/'))
        joined.chop(1);
    base.setPath(joined + path);
    return base;
}

} // namespace

QUrl helpPageURL() {
    return withPath(makerAddress(QStringLiteral("KXKnowledgeBaseURL"), VISTRELS_KNOWLEDGE_BASE_URL),
                    QStringLiteral("/vistrels"));
}

QUrl releaseNotesURL() {
    return withPath(makerAddress(QStringLiteral("KXKnowledgeBaseURL"), VISTRELS_KNOWLEDGE_BASE_URL),
                    QStringLiteral("/vistrels/release-notes/"));
}

QUrl websiteURL() {
    return withPath(makerAddress(QStringLiteral("KXWebsiteURL"), VISTRELS_WEBSITE_URL),
                    QStringLiteral("/"));
}

void addUpdatesCommands(QMenu& menu) {
    QAction* check = menu.addAction(QObject::tr("Check for &Updates…"));
    // With the action as context, the connection ends when the action is destroyed.
    QObject::connect(check, &QAction::triggered, check,
                     [] { platform::Updater::shared().checkForUpdates(nullptr); });
}

void addHelpCommands(QMenu& menu, QWidget& window, contactform::ContactForm& contactForm) {
    QAction* help = menu.addAction(QObject::tr("Vistrels &Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The window is the context, so these connections drop when it is destroyed. The lambdas hold
    // only a raw pointer to it.
    QObject::connect(help, &QAction::triggered, &window,
                     [w = &window] { platform::openURL(helpPageURL(), w); });
    QObject::connect(menu.addAction(QObject::tr("&Release Notes")), &QAction::triggered, &window,
                     [w = &window] { platform::openURL(releaseNotesURL(), w); });
    menu.addSeparator();
    // This connection hangs on the contact form instead, so it drops when the form is destroyed.
    QObject::connect(menu.addAction(QObject::tr("Send &Feedback…")), &QAction::triggered,
                     &contactForm, [form = &contactForm] { form->sendFeedback(nullptr); });
    QObject::connect(menu.addAction(QObject::tr("&Visit Quillon")), &QAction::triggered, &window,
                     [w = &window] { platform::openURL(websiteURL(), w); });
}

QWidget* makeSettingsWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QObject::tr("Settings"));
    auto* layout = new QVBoxLayout(window);
    auto* tabs = new QTabWidget;
    // The tab widget and the view become children of `window` through the layout, so deleting the
    // window deletes them.
    tabs->addTab(new kxupdater::UpdatesPreferencesView,
                 platform::systemImage(QStringLiteral("arrow.down.circle")),
                 QObject::tr("Updates"));
    layout->addWidget(tabs);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return window;
}

} // namespace vistrels
