/*
 * Writes and reads a Size as a keyed container of three doubles, "width", "height" and "margin".
 * Decode reads exactly the keys that encode writes, so a key renamed in one must be renamed in the
 * other.
 */
#include "Size.h"

#include <platform/Foundation/Coding.h>

namespace pictor {

void Size::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("width"), width);
    container.encode(QStringLiteral("height"), height);
    container.encode(QStringLiteral("margin"), margin);
}

Size Size::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    const double width = container.decode<double>(QStringLiteral("width"));
    const double height = container.decode<double>(QStringLiteral("height"));
    const double margin = container.decode<double>(QStringLiteral("margin"));
    // The three doubles pick the double constructor, so nothing is converted.
    return {width, height, margin};
}

} // namespace pictor
