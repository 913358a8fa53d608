#pragma once

#include <QUrl>

class QMenu;
class QWidget;

namespace contactform {
class ContactForm;
}

namespace vistrels {

// The maker's pages, from the information dictionary ("KXKnowledgeBaseURL", "KXWebsiteURL"),
// else the addresses this program was built with.
QUrl helpPageURL();     // the product's page in the knowledge base
QUrl releaseNotesURL(); // its release notes there
QUrl websiteURL();      // the home page of the maker's web site

// "Check for Updates…": the updater's check, its result shown in a dialog.
void addUpdatesCommands(QMenu& menu);
// "Vistrels Help" (F1), "Release Notes", a divider, "Send Feedback…" and "Visit Quillon", in
// `window`'s menu. The pages open in the default web browser; one that cannot be opened is named
// in an alert on the window.
void addHelpCommands(QMenu& menu, QWidget& window, contactform::ContactForm& contactForm);

// The settings window: one tab, "Updates".
QWidget* makeSettingsWindow();

} // namespace vistrels
