/*
 * Builds the application's About dialog and works out the title-bar width that dialog is held to.
 * aboutPanel takes the dialog's title, icon and text from the application's display name, window
 * icon and version. It then sets the dialog's minimum width to titleBarWidth of that title in the
 * dialog's own font. orderFrontStandardAboutPanel builds a fresh dialog on every call and opens
 * it.
 */
#include "AboutPanel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace platform {

namespace {

QString applicationName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

constexpr int iconSize = 64;

} // namespace

int titleBarWidth(const QString& title, const QFont& font) {
    QFont titleFont = font;
    titleFont.setBold(true);
    // A font set in pixels reports a point size of -1, so the 1.2 scale is applied in whichever
    // unit the font uses.
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    else
        titleFont.setPixelSize(static_cast<int>(std::lround(titleFont.pixelSize() * 1.2)));
    const QFontMetrics metrics(titleFont);
    // A window button is about twice as wide as a line of the title is high.
    const int button = 2 * metrics.height();
    // The title's width, plus three buttons, plus one button's margin at each end: with a line
    // height of 16 pixels a button is 32, so the result is the title's advance plus 160.
    return metrics.horizontalAdvance(title) + 3 * button + 2 * button;
}

QDialog* aboutPanel(QWidget* parent) {
    auto* panel = new QDialog(parent);
    // The panel deletes itself when closed, so callers never free it.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(
        QCoreApplication::translate("AboutPanel", "About %1").arg(applicationName()));

    auto* layout = new QVBoxLayout(panel);
    auto* content = new QHBoxLayout;
    layout->addLayout(content);
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
        iconLabel->setAlignment(Qt::AlignTop);
        content->addWidget(iconLabel);
    }
    // Name and version are HTML-escaped because the label renders this string as rich text.
    auto* text = new QLabel(QCoreApplication::translate("AboutPanel", "<b>%1</b><br>Version %2")
                                .arg(applicationName().toHtmlEscaped(),
                                     QCoreApplication::applicationVersion().toHtmlEscaped()));
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, panel, &QDialog::accept);
    layout->addWidget(buttons);

    panel->setMinimumWidth(titleBarWidth(panel->windowTitle(), panel->font()));
    return panel;
}

void orderFrontStandardAboutPanel(QWidget* parent) {
    QDialog* panel = aboutPanel(parent);
    panel->open();
}

} // namespace platform
