#include "CameraAction.h"
#include "CameraAttribute.h"
#include "CameraSetting.h"
#include "RawValueCoding.h"

#include <array>

namespace captureone {

namespace {
template <class T, std::size_t N>
std::optional<T> caseWithRawValue(const std::array<typename T::Value, N>& cases,
                                  const QString& rawValue) {
    for (auto value : cases)
        if (T(value).rawValue() == rawValue)
            return T(value);
    return std::nullopt;
}
} // namespace

QString CameraAttribute::rawValue() const {
    switch (value_) {
    case iso:
        return QStringLiteral("ISO");
    case shutterSpeed:
        return QStringLiteral("Shutter Speed");
    case aperture:
        return QStringLiteral("Aperture");
    case exposureCompensation:
        return QStringLiteral("Exposure Compensation");
    }
    return {};
}

std::optional<CameraAttribute> CameraAttribute::fromRawValue(const QString& rawValue) {
    return caseWithRawValue<CameraAttribute>(
        std::array{iso, shutterSpeed, aperture, exposureCompensation}, rawValue);
}

QString CameraAction::rawValue() const {
    switch (value_) {
    case reset:
        return QStringLiteral("resetSetting");
    case increment:
        return QStringLiteral("incrementSetting");
    case decrement:
        return QStringLiteral("decrementSetting");
    }
    return {};
}

std::optional<CameraAction> CameraAction::fromRawValue(const QString& rawValue) {
    return caseWithRawValue<CameraAction>(std::array{reset, increment, decrement}, rawValue);
}

void CameraAction::encode(platform::Encoder& encoder) const {
    encoder.singleValueContainer().encode(rawValue());
}

CameraAction CameraAction::decode(const platform::Decoder& decoder) {
    return decodeRawValue<CameraAction>(decoder);
}

void CameraSetting::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("action"), action);
    container.encode(QStringLiteral("defaultValue"), defaultValue);
}

CameraSetting CameraSetting::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    return {container.decode<CameraAction>(QStringLiteral("action")),
            container.decode<QString>(QStringLiteral("defaultValue"))};
}

} // namespace captureone
