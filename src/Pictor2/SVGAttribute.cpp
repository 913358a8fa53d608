/*
 * Maps SVGAttribute cases to their attribute texts and back, using one texts array built from the
 * same list as the enum, so a case's number is its text's index.
 */
#include "SVGAttribute.h"

#include <QHash>

#include <cstddef>
#include <iterator>

namespace pictor {

namespace {

// Texts in the order of the cases, from the same list.
constexpr const char* texts[] = {
#define SVG_ATTRIBUTE(name, text) text,
#include "SVGAttributes.def"
#undef SVG_ATTRIBUTE
};

} // namespace

QString rawValue(SVGAttribute attribute) {
    return QString::fromLatin1(texts[static_cast<std::size_t>(attribute)]);
}

std::optional<SVGAttribute> svgAttributeFromRawValue(QStringView text) {
    // The reverse table is built once, on the first call, from the same array; a static local is
    // initialised only once, even when first called from several threads.
    static const QHash<QString, SVGAttribute> byText = [] {
        QHash<QString, SVGAttribute> map;
        for (std::size_t i = 0; i < std::size(texts); ++i)
            map.insert(QString::fromLatin1(texts[i]), static_cast<SVGAttribute>(i));
        return map;
    }();
    // The view is copied into a QString for the exact, case-sensitive lookup.
    const auto found = byText.constFind(text.toString());
    if (found == byText.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace pictor
