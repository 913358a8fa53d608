/*
 * While the object lives, it is the desktop's handler for http and https, and each URL handed to
 * its open slot is added to the list.
 */
#include "OpenedURLs.h"

#include <QDesktopServices>

namespace testsupport {

OpenedURLs::OpenedURLs() {
    // The string names the slot that QDesktopServices invokes with the URL.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

OpenedURLs::~OpenedURLs() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void OpenedURLs::open(const QUrl& url) {
    urls_ << url;
}

} // namespace testsupport
