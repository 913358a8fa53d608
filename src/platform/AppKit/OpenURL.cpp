/*
 * Opens an address with the desktop's handler. If that fails, it logs the address and shows a
 * non-blocking warning where the user can select or copy the fully encoded address.
 */
#include "OpenURL.h"

#include <platform/Foundation/Logging.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace platform {

bool openURL(const QUrl& url, QWidget* alertParent) {
    if (QDesktopServices::openUrl(url))
        return true;
    // The address as it reads when pasted, without look-alike characters.
    const QString address = url.toString(QUrl::FullyEncoded);
    qCWarning(systemLog).noquote() << "Could not open" << address;
    // The alert attaches to the top-level window of the given widget.
    QWidget* parent = alertParent ? alertParent->window() : nullptr;
    // The box deletes itself when closed and is shown without exec, so openURL returns false at
    // once while the alert stays up.
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    // Plain text stops markup characters in the address from being rendered.
    box->setTextFormat(Qt::PlainText);
    box->setText(QObject::tr("The page %1 could not be opened.").arg(address));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setInformativeText(QObject::tr("No web browser or other program is set up to open it. "
                                        "Copy the address and open it in your web browser."));
    QAbstractButton* copy = box->addButton(QObject::tr("Copy Address"), QMessageBox::ActionRole);
    QObject::connect(copy, &QAbstractButton::clicked, box,
                     [address] { QGuiApplication::clipboard()->setText(address); });
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    box->show();
    return false;
}

} // namespace platform
