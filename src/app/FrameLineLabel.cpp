/*
 * Shows one frame line as a row: a shape symbol, then its ratio as text. refresh() reads the bound
 * frame line once and copies the title, symbol name and colour it gets into the two labels. The
 * constructor calls it once, a locale change calls it again, and callers call it whenever the
 * frame line changes. monospacedDigitFont keeps the digits of changing ratios from shifting the
 * text sideways.
 */
#include "FrameLineLabel.h"

#include <platform/AppKit/SystemImage.h>

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>

#include <tuple>

namespace vistrels {

using overlay::AspectRatio;

namespace {

// True when '1' to '9' each advance exactly as far as '0'; one differing digit is enough to return
// false.
bool digitsAlike(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    return true;
}

} // namespace

QFont monospacedDigitFont(const QFont& font) {
    if (digitsAlike(font))
        return font;
    // Falls back to the system fixed-width font, so every glyph, digits included, has the same
    // advance.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt reports a point size of -1 for a font set in pixels, so the pixel size is copied in that
    // case instead.
    if (font.pointSizeF() > 0)
        fixed.setPointSizeF(font.pointSizeF());
    else
        fixed.setPixelSize(font.pixelSize());
    fixed.setWeight(font.weight());
    return fixed;
}

FrameLineLabel::FrameLineLabel(platform::Binding<AspectRatio> ratio, QWidget* parent)
    : QWidget(parent), ratio_(std::move(ratio)), icon_(new QLabel(this)), title_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    icon_->setFixedWidth(iconWidth);
    icon_->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon_);
    layout->addWidget(title_);
    title_->setFont(monospacedDigitFont(font()));
    refresh();
}

QString FrameLineLabel::title(const AspectRatio& ratio, const QLocale& locale) {
    // 'f' with FloatingPointShortest prints the fewest digits that give back the value: 16.0
    // prints as "16" and 1.5 as "1.5" (with a comma as the separator in some locales).
    auto number = [&](double value) {
        return locale.toString(value, 'f', QLocale::FloatingPointShortest);
    };
    return number(ratio.width) + QChar(0x2236) + number(ratio.height);
}

QColor FrameLineLabel::iconColor(const AspectRatio& ratio) {
    // The alpha passed on below is the opaque colour's, not the line colour's.
    const pictor::Color opaque = ratio.color.withoutAlpha();
    return QColor::fromRgbF(float(opaque.red()), float(opaque.green()), float(opaque.blue()),
                            float(opaque.alpha()));
}

QString FrameLineLabel::titleText() const {
    return title_->text();
}

void FrameLineLabel::refresh() {
    // Read in place: a frame line holding many nested ones is not copied.
    const auto [text, name, color] = ratio_.read([this](const AspectRatio& ratio) {
        return std::tuple(title(ratio, locale()), ratio.iconFill(), iconColor(ratio));
    });
    // Text is set only when it differs, which spares a relayout on refreshes that change nothing.
    if (title_->text() != text)
        title_->setText(text);
    // The pixmap is rebuilt only when the symbol or its colour changes. The null check forces the
    // first build, because a default-constructed name and colour can already match.
    if (name == iconName_ && color == iconColor_ && !icon_->pixmap().isNull())
        return;
    iconName_ = name;
    iconColor_ = color;
    // Sized to the style's small-icon metric and rendered at the widget's device pixel ratio, so
    // the symbol stays sharp on high-density screens.
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon_->setPixmap(
        platform::systemImage(name, color).pixmap(QSize(side, side), devicePixelRatioF()));
}

void FrameLineLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace vistrels
