/*
 * Codes a create-favourites request as two required keys: the folder names and the capture flag.
 */
#include "CreateFavorites.h"

namespace captureone {

void CreateFavorites::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("dirNames"), dirNames);
    container.encode(QStringLiteral("setCapture"), setCapture);
}

CreateFavorites CreateFavorites::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    // Arguments follow the constructor's order: names first, then setCapture.
    return {container.decode<std::vector<QString>>(QStringLiteral("dirNames")),
            container.decode<bool>(QStringLiteral("setCapture"))};
}

} // namespace captureone
