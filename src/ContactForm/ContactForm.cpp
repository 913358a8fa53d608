/*
 * Answers the feedback action by showing the shared feedback window, which the first call creates.
 */
#include "ContactForm.h"

#include "ContactFormViewController.h"

#include <platform/AppKit/WindowController.h>

namespace contactform {

void ContactForm::sendFeedback(QObject* sender) {
    ContactFormViewController::shared().showWindow(sender);
}

} // namespace contactform
