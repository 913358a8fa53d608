/*
 * Builds colours from component lists and hexadecimal text, writes them as hex and rgba text, and
 * encodes and decodes them by key. Hex parsing trims the text, strips "#", splits it into
 * user-perceived characters and reads two characters per channel with scanHex. A pair holding a
 * non-digit stops early, and a missing pair reads as 0. Parsed and decoded values go through the
 * private Unclamped constructor, while fromComponents uses the clamping one.
 */
#include "Color.h"

#include <platform/Foundation/Coding.h>
#include <platform/Foundation/NumberText.h>

#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>
#include <vector>

namespace pictor {

// Example: {0.5} gives (0.5, 0.5, 0.5, 1) and {0.2, 0.4} gives grey 0.2 with alpha 0.4; every
// result passes through the clamping constructor.
Color Color::fromComponents(std::span<const double> c) {
    switch (c.size()) {
    case 0:
        return black();
    case 1:
        return {c[0], c[0], c[0], 1};
    case 2:
        return {c[0], c[0], c[0], c[1]};
    case 3:
        return {c[0], c[1], c[2], 1};
    default:
        return {c[0], c[1], c[2], c[3]};
    }
}

namespace {

// The text split into user-perceived characters.
std::vector<QStringView> characters(QStringView text) {
    // Splits on grapheme boundaries, so a combining mark stays with its base character; empty
    // pieces are not added, and the loop ends when the finder returns −1.
    std::vector<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.push_back(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// Returns the value of one ASCII hexadecimal digit and −1 for any other character, full-width
// digits included.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// An unsigned hexadecimal number at the start of the text: leading white space skipped, an
// optional 0x or 0X prefix, then digits up to the first character that is none. Nothing read
// gives 0.
std::uint64_t scanHex(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only when both of its characters are present, so "0" alone still reads
    // as the digit 0.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    std::uint64_t value = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        value = value * 16 + std::uint64_t(hexDigit(text[i]));
    return value;
}

// Characters first and first + 1, joined, as one channel.
double channel(const std::vector<QStringView>& chars, std::size_t first) {
    QString pair;
    for (std::size_t i = first; i < first + 2 && i < chars.size(); ++i)
        pair += chars[i];
    // At most two characters reach scanHex, and each one contributes at most one hex digit before
    // scanning stops, so the result lies in 0…1. For example, "F" alone gives 15/255 and an absent
    // pair gives 0.
    return double(scanHex(pair)) / 255.0;
}

// storage owns the cleaned text and the returned views point into it, so the caller's storage must
// outlive the views.
std::vector<QStringView> cleanedCharacters(QStringView text, QString& storage) {
    storage = text.trimmed().toString();
    storage.remove(u'#');
    return characters(storage);
}

} // namespace

Color Color::hexString(QStringView text) {
    QString storage;
    const auto chars = cleanedCharacters(text, storage);
    // Alpha is read only for exactly eight characters: "FF000080" gives alpha 128/255 ≈ 0.502,
    // while seven or nine characters give 1.
    const double alpha = chars.size() == 8 ? channel(chars, 6) : 1.0;
    // Two hex digits cannot leave 0…1, so the channels are stored without clamping.
    return {Unclamped{}, channel(chars, 0), channel(chars, 2), channel(chars, 4), alpha};
}

Color Color::hexString(QStringView text, double alpha) {
    QString storage;
    const auto chars = cleanedCharacters(text, storage);
    return {Unclamped{}, channel(chars, 0), channel(chars, 2), channel(chars, 4), alpha};
}

const Color& Color::clear() {
    // This function-local static gives one shared instance, initialised on first use.
    static const Color value(0, 0, 0, 0);
    return value;
}

std::int64_t Color::channelInteger(double component) {
    const double scaled = std::round(component * 255); // halves away from zero
    if (std::isnan(scaled))
        return 0;
    // Converting a double outside the int64 range to an integer is undefined, so both ends are
    // caught first. 2^63 is the first value too large, while −2^63 itself still fits.
    if (scaled >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(scaled);
}

QString Color::toHex() const {
    // Each channel is padded to two upper-case digits: 0.5 gives 127.5, rounded to 128, written
    // "80"; 1 gives "FF".
    return QString::asprintf("#%02lX%02lX%02lX", long(channelInteger(red_)),
                             long(channelInteger(green_)), long(channelInteger(blue_)));
}

// The channels are written as whole numbers on the 0…255 scale, and alpha as its 0…1 value through
// platform::numberText.
QString Color::toRGBA() const {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(channelInteger(red_))
        .arg(channelInteger(green_))
        .arg(channelInteger(blue_))
        .arg(platform::numberText(alpha_));
}

void Color::encode(platform::Encoder& encoder) const {
    // All four keys go into one keyed container, and decode requires each of them.
    auto container = encoder.container();
    container.encode(QStringLiteral("red"), red_);
    container.encode(QStringLiteral("green"), green_);
    container.encode(QStringLiteral("blue"), blue_);
    container.encode(QStringLiteral("alpha"), alpha_);
}

Color Color::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    const double red = container.decode<double>(QStringLiteral("red"));
    const double green = container.decode<double>(QStringLiteral("green"));
    const double blue = container.decode<double>(QStringLiteral("blue"));
    const double alpha = container.decode<double>(QStringLiteral("alpha"));
    // Decoded values skip clamping, so a stored 2.0 comes back as 2.0, and toHex would then write
    // 510 as "1FE".
    return {Unclamped{}, red, green, blue, alpha};
}

} // namespace pictor
