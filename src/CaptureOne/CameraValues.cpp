/*
 * Holds the raw-value tables of the camera attribute and action enums, and the keyed coding of a
 * camera setting. Each table is a function-local static built on the first call, and its entries
 * stand in the order the cases are declared in the headers.
 */
#include "CameraAction.h"
#include "CameraAttribute.h"
#include "CameraSetting.h"

namespace captureone {

const std::array<QString, 4>& CameraAttribute::rawValues() {
    // The texts must match the script's own terms exactly, letter case included.
    static const std::array<QString, 4> values{
        QStringLiteral("ISO"), QStringLiteral("Shutter Speed"), QStringLiteral("Aperture"),
        QStringLiteral("Exposure Compensation")};
    return values;
}

const std::array<QString, 3>& CameraAction::rawValues() {
    static const std::array<QString, 3> values{QStringLiteral("resetSetting"),
                                               QStringLiteral("incrementSetting"),
                                               QStringLiteral("decrementSetting")};
    return values;
}

void CameraSetting::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("action"), action);
    container.encode(QStringLiteral("defaultValue"), defaultValue);
}

CameraSetting CameraSetting::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    // Both keys go through decode, not decodeIfPresent, so neither may be missing; the action is
    // read through its own coding.
    return {container.decode<CameraAction>(QStringLiteral("action")),
            container.decode<QString>(QStringLiteral("defaultValue"))};
}

} // namespace captureone
