/*
 * Implements the document root's construction, change notification, naming and coding. Each setter
 * emits objectWillChange before storing the new value and then fires the field's own signal with
 * the stored value. description() turns each top-level frame line's width and height into
 * whole-number text through wholeNumberText. encode writes size, ratios and background colour
 * under fixed keys, and decode reads them back into a new object, filling in clear when the colour
 * is absent.
 */
#include "OverlayGen.h"

#include <platform/Foundation/Coding.h>
#include <platform/Foundation/UTType.h>

#include <QStringList>

#include <cmath>

namespace overlay {

OverlayGen::OverlayGen(pictor::Size size, pictor::Color backgroundColor,
                       std::vector<AspectRatio> ratios, QObject* parent)
    : QObject(parent), size_(size), backgroundColor_(backgroundColor), ratios_(std::move(ratios)) {}

OverlayGen::OverlayGen(std::int64_t width, std::int64_t height, std::int64_t margin,
                       pictor::Color backgroundColor, std::vector<AspectRatio> ratios,
                       QObject* parent)
    : OverlayGen(pictor::Size(width, height, margin), backgroundColor, std::move(ratios), parent) {}

void OverlayGen::setSize(const pictor::Size& size) {
    // Emitted before the assignment, so a directly connected slot still reads the old size.
    emit objectWillChange();
    size_ = size;
    emit sizeChanged(size_);
}

void OverlayGen::setBackgroundColor(pictor::Color color) {
    emit objectWillChange();
    backgroundColor_ = color;
    emit backgroundColorChanged(backgroundColor_);
}

void OverlayGen::setRatios(std::vector<AspectRatio> ratios) {
    emit objectWillChange();
    ratios_ = std::move(ratios);
    emit ratiosChanged(ratios_);
}

namespace {
// A side as a whole number, the fraction dropped toward zero. Values without a whole-number
// form print as the number printer has them ("nan", "inf"); huge ones in full.
QString wholeNumberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Drops the fraction toward zero: 16.9 gives 16 and -2.7 gives -2.
    const double whole = std::trunc(value);
    // Catches -0.0 too (for example from -0.4), which would otherwise print as "-0".
    if (whole == 0)
        return QStringLiteral("0");
    // Converting to std::int64_t is defined only within [-2^63, 2^63); a value such as 1e19 skips
    // this and prints in fixed notation with no decimals instead.
    if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)
        return QString::number(std::int64_t(whole));
    return QString::number(whole, 'f', 0);
}
} // namespace

QString OverlayGen::description() const {
    QStringList items;
    for (const AspectRatio& ratio : ratios_)
        items << wholeNumberText(ratio.width) + QLatin1Char('x') + wholeNumberText(ratio.height);
    return QStringLiteral("overlay_") + items.join(QLatin1Char('_'));
}

void OverlayGen::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode(QStringLiteral("size"), size_);
    c.encode(QStringLiteral("ratios"), ratios_);
    c.encode(QStringLiteral("backgroundColor"), backgroundColor_);
}

std::unique_ptr<OverlayGen> OverlayGen::decode(const platform::Decoder& decoder) {
    const auto c = decoder.container();
    auto size = c.decode<pictor::Size>(QStringLiteral("size"));
    auto ratios = c.decode<std::vector<AspectRatio>>(QStringLiteral("ratios"));
    auto background = c.decodeIfPresent<pictor::Color>(QStringLiteral("backgroundColor"));
    return std::make_unique<OverlayGen>(size, background.value_or(pictor::Color::clear()),
                                        std::move(ratios));
}

bool operator==(const OverlayGen& a, const OverlayGen& b) {
    return a.size() == b.size() && a.ratios() == b.ratios();
}

const platform::UTType& utTypeAspectRatio() {
    // A function-local static is built once on first call, so every call returns the same object.
    static const platform::UTType type =
        platform::UTType::exportedAs(QStringLiteral("vistrel.aspect-ratio"));
    return type;
}

} // namespace overlay
