#pragma once

#include <QUrl>

class QWidget;

namespace platform {

// Opens the address in the program the desktop has for it: a web page in the default web
// browser. When nothing opens it, an alert (window-modal on `alertParent`'s window, else
// application-modal; the call does not wait for it) names the address, selectable and with a
// button that copies it, and the result is false.
bool openURL(const QUrl& url, QWidget* alertParent = nullptr);

} // namespace platform
