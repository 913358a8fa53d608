/*
 * Parses colour text and formats colours by a chosen style. stringLiteral picks a reader from the
 * text's leading characters: "#" goes to the hex reader, "rgb" to a regular expression whose comma
 * list of decimals goes to fromComponents, and anything else to the named-colour lookup, which
 * falls back to black. FormatStyle writes hex, hex-with-alpha or rgba text. It encodes its format
 * as a nested container keyed by the case name, and decode requires that key to be the only one.
 */
#include "ColorText.h"

#include <platform/Foundation/Coding.h>
#include <platform/Foundation/NumberText.h>

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <vector>

namespace pictor {

namespace {

// Matches "rgb(" or "rgba(" followed by digits, commas and full stops up to ")". Spaces are not
// allowed, so "rgb(1, 0, 0)" does not match and gives black. The search is unanchored, so text
// after the ")" is ignored.
const QRegularExpression& rgbaRegex() {
    // ICU's \d (any decimal digit), as the other platforms' regular expressions read it.
    static const QRegularExpression regex(QStringLiteral(R"(rgba?\(([\d,\.]+)\))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return regex;
}

// A piece of ASCII digits with at most one full stop and at least one digit ("1", ".5", "5.").
std::optional<double> decimalNumber(QStringView piece) {
    int digits = 0;
    int stops = 0;
    // The regex's \d admits any Unicode decimal digit; only ASCII digits pass here, so a piece
    // with other digits is dropped.
    for (QChar c : piece) {
        if (c == u'.')
            ++stops;
        else if (c.unicode() >= u'0' && c.unicode() <= u'9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || stops > 1)
        return std::nullopt;
    const QByteArray latin = piece.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), value);
    // from_chars reports out of range for both overflow and underflow, and the integer part tells
    // them apart. An integer part of only zeros, or an empty one as in ".0…01", means underflow.
    if (error == std::errc::result_out_of_range) {
        // Too large for a double reads as infinity, too small as zero.
        const qsizetype stop = latin.indexOf('.');
        const QByteArray whole = stop < 0 ? latin : latin.left(stop);
        return whole.count('0') == whole.size() ? 0.0 : HUGE_VAL;
    }
    // Any other error, or characters left unread, rejects the piece.
    if (error != std::errc() || end != latin.data() + latin.size())
        return std::nullopt;
    return value;
}

Color fromRGBList(QStringView text) {
    const QRegularExpressionMatch match = rgbaRegex().match(text);
    if (!match.hasMatch())
        return Color::black();
    std::vector<double> numbers;
    // Pieces that are not numbers (".", "1.2.3") are dropped rather than failing the whole text,
    // which shifts later numbers left. For example, "rgba(1,..,0,0.5)" yields 1, 0, 0.5: three
    // components, so blue is 0.5 and alpha is 1.
    for (QStringView piece : match.capturedView(1).split(u',', Qt::SkipEmptyParts)) {
        if (const auto number = decimalNumber(piece))
            numbers.push_back(*number);
    }
    // The count of numbers decides the meaning, so "rgb(0.5)" is a mid grey with alpha 1.
    return Color::fromComponents(numbers);
}

// The text begins with these whole characters: "#" followed by a combining mark or a keycap
// sign is another character and no "#".
bool hasCharacterPrefix(QStringView text, QStringView prefix) {
    if (!text.startsWith(prefix))
        return false;
    // A boundary at the end of the prefix shows that the prefix's last character is not merged
    // with what follows into one grapheme.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

const QString& caseName(Color::FormatStyle::Format format) {
    static const QString names[] = {QStringLiteral("hex"), QStringLiteral("hexAlpha"),
                                    QStringLiteral("rgba")};
    // The array is indexed by the enum's underlying value, so its order must match the declaration
    // order of Format.
    return names[int(format)];
}

} // namespace

Color Color::stringLiteral(QStringView text) {
    if (hasCharacterPrefix(text, u"#"))
        return hexString(text);
    if (hasCharacterPrefix(text, u"rgb"))
        return fromRGBList(text);
    // Nothing is trimmed before the prefix tests, so " #FF0000" with a leading space misses the
    // hex reader and falls through to the name lookup.
    return name(text).value_or(black());
}

QString Color::FormatStyle::format(const Color& color) const {
    switch (format_) {
    case Format::hex:
        return color.toHex();
    case Format::hexAlpha:
        // Alpha is written as a fourth pair: opaque red gives "#FF0000FF", and alpha 0.5 gives
        // "80".
        return QString::asprintf("#%02lX%02lX%02lX%02lX", long(channelInteger(color.red())),
                                 long(channelInteger(color.green())),
                                 long(channelInteger(color.blue())),
                                 long(channelInteger(color.alpha())));
    case Format::rgba:
        return color.toRGBA();
    }
    // Reached only with a value outside the three enumerators.
    return {};
}

void Color::FormatStyle::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    // Creating the nested container is what writes the case key; nothing is put inside it.
    auto format = container.nestedContainer(QStringLiteral("format"));
    format.nestedContainer(caseName(format_));
}

Color::FormatStyle Color::FormatStyle::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    const auto format = container.nestedContainer(QStringLiteral("format"));
    std::optional<Format> found;
    int count = 0;
    // Every case name is tested, so a container with two or more keys is rejected instead of the
    // first one winning; one with no key fails likewise.
    for (Format candidate : {Format::hex, Format::hexAlpha, Format::rgba}) {
        if (format.contains(caseName(candidate))) {
            found = candidate;
            ++count;
        }
    }
    if (count != 1)
        throw platform::DecodingError::typeMismatch(
            QStringLiteral("Color.FormatStyle.Format"),
            {format.codingPath(), QStringLiteral("Invalid number of keys found, expected one."),
             nullptr});
    format.nestedContainer(caseName(*found)); // must be a keyed container; its contents are unused
    return FormatStyle(*found);
}

} // namespace pictor
