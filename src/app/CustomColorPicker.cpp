#include "CustomColorPicker.h"

#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace vistrels {

namespace {

// The well: the colour over a small checkerboard, so that transparency shows.
void paintWell(QToolButton* well, const platform::CGColor& color) {
    const QSize size = well->size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    const int square = 5;
    for (int y = 0; y < size.height(); y += square)
        for (int x = 0; x < size.width(); x += square)
            if (((x / square) + (y / square)) % 2)
                p.fillRect(x, y, square, square, QColor(204, 204, 204));
    p.fillRect(image.rect(), color.toQColor());
    p.setPen(well->palette().color(QPalette::Mid));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.end();
    well->setIcon(QIcon(QPixmap::fromImage(image)));
    well->setIconSize(size - QSize(6, 6));
}

} // namespace

CustomColorPicker::CustomColorPicker(platform::Binding<pictor::Color> color, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), well_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(well_);
    well_->setAccessibleName(tr("Color"));
    well_->setFixedSize(44, 24);
    well_->installEventFilter(this);
    connect(well_, &QToolButton::clicked, this, [this] { openColorPanel(); });
    paintWell(well_, cgColor_);
}

CustomColorPicker::~CustomColorPicker() {
    if (panel_)
        panel_->deleteLater();
}

void CustomColorPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Bound colour to well, as it stands (no clamping here).
    const pictor::Color c = color_.get();
    const auto cg = platform::CGColor::genericRGB(c.red(), c.green(), c.blue(), c.alpha());
    if (cg == cgColor_)
        return;
    cgColor_ = cg;
    paintWell(well_, cgColor_);
    // Only a colour that changes on the way back (a component outside 0…1) is written: merely
    // showing a form must not mark the document edited.
    const auto components = cgColor_.components();
    const pictor::Color back = pictor::Color::fromComponents(std::span<const double>(components));
    if (!(back == c))
        color_.set(back);
}

bool CustomColorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == well_ && event->type() == QEvent::Resize)
        paintWell(well_, cgColor_);
    return QWidget::eventFilter(watched, event);
}

void CustomColorPicker::setCgColor(const platform::CGColor& color) {
    if (color == cgColor_)
        return;
    cgColor_ = color;
    paintWell(well_, cgColor_);
    if (panel_ && !updatingPanel_) {
        updatingPanel_ = true;
        panel_->setCurrentColor(cgColor_.toQColor());
        updatingPanel_ = false;
    }
    pickerToBoundColor();
}

void CustomColorPicker::pickerToBoundColor() {
    const auto components = cgColor_.components();
    if (components.empty())
        return;
    color_.set(pictor::Color::fromComponents(std::span<const double>(components)));
}

QColorDialog* CustomColorPicker::openColorPanel() {
    if (!panel_) {
        panel_ = new QColorDialog(window());
        panel_->setOption(QColorDialog::ShowAlphaChannel);
        panel_->setOption(QColorDialog::NoButtons);
        panel_->setWindowTitle(tr("Colors"));
        connect(panel_, &QColorDialog::currentColorChanged, this,
                &CustomColorPicker::panelColorChanged);
    }
    // A fully transparent colour (the default background and fill) opens as its opaque twin:
    // a swatch picked in the panel keeps the panel's opacity, and a colour that stayed fully
    // transparent would change nothing visible. The bound colour changes only with a pick.
    QColor shown = cgColor_.toQColor();
    if (shown.alpha() == 0)
        shown.setAlpha(255);
    updatingPanel_ = true;
    panel_->setCurrentColor(shown);
    updatingPanel_ = false;
    panel_->show();
    panel_->raise();
    return panel_;
}

void CustomColorPicker::panelColorChanged(const QColor& color) {
    if (updatingPanel_ || !color.isValid())
        return;
    updatingPanel_ = true;
    QColor picked = color;
    // Another colour picked while the well is fully transparent and the panel's opacity is
    // still 0 comes in opaque, for the same reason; the panel shows it so.
    const QColor current = cgColor_.toQColor();
    if (current.alpha() == 0 && picked.alpha() == 0 && picked.rgb() != current.rgb()) {
        picked.setAlpha(255);
        panel_->setCurrentColor(picked);
    }
    setCgColor(
        platform::CGColor::sRGB(picked.redF(), picked.greenF(), picked.blueF(), picked.alphaF()));
    updatingPanel_ = false;
}

} // namespace vistrels
