/*
 * Defines one frame-line ratio: a width-to-height pair with a line color, fill, weight, row and
 * column grids, and optional nested ratios. The public constructor gives each new ratio a fresh
 * UUID and sets clearParent to true; decode uses the Read-tagged constructor to keep the stored
 * values. encode and decode share their keys. fillColor, rowType, columnType and clearParent go
 * through DecodableDefault, so missing keys decode as clear, no rows and true.
 */
#include "AspectRatio.h"

#include "DecodableDefault.h"

#include <platform/Foundation/Coding.h>
#include <platform/Foundation/NumberText.h>
#include <platform/Foundation/UUID.h>

#include <QRandomGenerator>

namespace overlay {

namespace Sources = DecodableDefault::Sources;

// Delegates to the Read constructor with a new UUID and clearParent true.
AspectRatio::AspectRatio(double width, double height, pictor::Color color, pictor::Color fillColor,
                         double weight, GridType rowType, GridType columnType,
                         std::optional<std::vector<AspectRatio>> children)
    : AspectRatio(Read{}, QUuid::createUuid(), width, height, color, fillColor, weight, rowType,
                  columnType, true, std::move(children)) {}

AspectRatio::AspectRatio(Read, QUuid id, double width, double height, pictor::Color color,
                         pictor::Color fillColor, double weight, GridType rowType,
                         GridType columnType, bool clearParent,
                         std::optional<std::vector<AspectRatio>> children)
    : id(id), width(width), height(height), color(color), fillColor(fillColor), weight(weight),
      rowType(rowType), columnType(columnType), clearParent(clearParent),
      children(std::move(children)) {}

// Built once; every color is fully opaque.
const std::vector<pictor::Color>& AspectRatio::lineColors() {
    static const std::vector<pictor::Color> colors = {
        pictor::Color::fromIntegers(141, 211, 199, 1),
        pictor::Color::fromIntegers(190, 186, 218, 1),
        pictor::Color::fromIntegers(251, 128, 114, 1),
        pictor::Color::fromIntegers(128, 177, 211, 1),
        pictor::Color::fromIntegers(253, 180, 98, 1),
        pictor::Color::fromIntegers(179, 222, 105, 1),
        pictor::Color::fromIntegers(252, 205, 229, 1),
        pictor::Color::fromIntegers(217, 217, 217, 1),
        pictor::Color::fromIntegers(188, 128, 189, 1),
        pictor::Color::fromIntegers(204, 235, 197, 1),
        pictor::Color::fromIntegers(255, 237, 111, 1),
    };
    return colors;
}

namespace {
pictor::Color randomLineColor() {
    const auto& colors = AspectRatio::lineColors();
    // bounded(n) returns 0 to n−1, so with these 11 colors the index runs from 0 to 10. The system
    // generator draws from the operating system.
    return colors[std::size_t(QRandomGenerator::system()->bounded(int(colors.size())))];
}
} // namespace

// A 1∶1 square with clear fill, weight 10, no grids and no children. Because of the random color,
// two defaults can differ in color as well as in id.
AspectRatio AspectRatio::defaultRatio() {
    return AspectRatio(1, 1, randomLineColor(), pictor::Color::clear(), 10, GridType::none(),
                       GridType::none(), std::nullopt);
}

// The 4∶3 ratio is copied into the 16∶9 one's children. Each call makes new ids and draws new
// colors.
std::vector<AspectRatio> AspectRatio::testRatio() {
    const AspectRatio nested(4, 3, randomLineColor(), pictor::Color::hexString(u"00007E", 0.25), 10,
                             GridType::none(), GridType::none(), std::nullopt);
    return {
        AspectRatio(16, 9, randomLineColor(), pictor::Color::grey(0, 0.75), 10, GridType::none(),
                    GridType::none(), std::vector<AspectRatio>{nested}),
        AspectRatio(9, 16, randomLineColor(), pictor::Color::clear(), 10, GridType::divisor(3),
                    GridType::none(), std::nullopt),
    };
}

QString AspectRatio::icon() const {
    const double r = width / height;
    if (r > 1)
        return QStringLiteral("rectangle");
    if (r < 1)
        return QStringLiteral("rectangle.portrait");
    return QStringLiteral("square");
}

QString AspectRatio::iconFill() const {
    return icon() + QStringLiteral(".fill");
}

// The largest rectangle of this ratio that fits the margin area. Example: in a 3000 × 2000 area
// (area ratio 1.5), 16∶9 (r ≈ 1.78) is limited by width, giving 3000 × 1687.5, while 9∶16 (r =
// 0.5625) is limited by height, giving 1125 × 2000.
pictor::Size AspectRatio::fitting(const pictor::Size& size) const {
    const double r = width / height;
    const double mW = size.marginWidth();
    const double mH = size.marginHeight();
    if (r < mW / mH)
        return pictor::Size(r * mH, mH, 0.0);
    return pictor::Size(mW, mW / r, 0.0);
}

// Inverts r, so icon and fitting change orientation as well.
void AspectRatio::rotate() {
    std::swap(width, height);
}

QString AspectRatio::description() const {
    return QStringLiteral("Ratio ") + platform::numberText(width) + QStringLiteral(" ∶ ") +
           platform::numberText(height);
}

// Fields are fed in a fixed order. The presence flag and count come before the children, so absent
// children (0) and an empty list (1, 0) hash differently, as do the same ratios nested
// differently.
void AspectRatio::hash(pictor::Hasher& hasher) const {
    hasher.combine(QByteArrayView(id.toRfc4122()));
    hasher.combine(width);
    hasher.combine(height);
    hasher.combine(color);
    hasher.combine(fillColor);
    hasher.combine(weight);
    hasher.combine(rowType);
    hasher.combine(columnType);
    hasher.combine(std::uint8_t(clearParent));
    hasher.combine(std::uint8_t(children.has_value()));
    if (children) {
        hasher.combine(children->size());
        for (const AspectRatio& child : *children)
            hasher.combine(child);
    }
}

// Children are left out when absent, so they decode as absent rather than as an empty list.
void AspectRatio::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode(QStringLiteral("id"), id);
    c.encode(QStringLiteral("width"), width);
    c.encode(QStringLiteral("height"), height);
    c.encode(QStringLiteral("color"), color);
    c.encode(QStringLiteral("fillColor"), DecodableDefault::Wrapper<Sources::Clear>(fillColor));
    c.encode(QStringLiteral("weight"), weight);
    c.encode(QStringLiteral("rowType"), DecodableDefault::Wrapper<Sources::NoRows>(rowType));
    c.encode(QStringLiteral("columnType"), DecodableDefault::Wrapper<Sources::NoRows>(columnType));
    c.encode(QStringLiteral("clearParent"), DecodableDefault::Wrapper<Sources::True>(clearParent));
    c.encodeIfPresent(QStringLiteral("children"), children);
}

AspectRatio AspectRatio::decode(const platform::Decoder& decoder) {
    const auto c = decoder.container();
    // Read in key order: the first failing key is the one reported.
    auto id = c.decode<QUuid>(QStringLiteral("id"));
    auto width = c.decode<double>(QStringLiteral("width"));
    auto height = c.decode<double>(QStringLiteral("height"));
    auto color = c.decode<pictor::Color>(QStringLiteral("color"));
    auto fillColor = DecodableDefault::decode<Sources::Clear>(c, QStringLiteral("fillColor"));
    auto weight = c.decode<double>(QStringLiteral("weight"));
    auto rowType = DecodableDefault::decode<Sources::NoRows>(c, QStringLiteral("rowType"));
    auto columnType = DecodableDefault::decode<Sources::NoRows>(c, QStringLiteral("columnType"));
    auto clearParent = DecodableDefault::decode<Sources::True>(c, QStringLiteral("clearParent"));
    auto children = c.decodeIfPresent<std::vector<AspectRatio>>(QStringLiteral("children"));
    // The Read tag keeps the stored id and clearParent instead of making new ones.
    return AspectRatio(Read{}, id, width, height, color, fillColor.wrappedValue, weight,
                       rowType.wrappedValue, columnType.wrappedValue, clearParent.wrappedValue,
                       std::move(children));
}

} // namespace overlay
