#pragma once

#include <platform/Foundation/Coding.h>

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace captureone {

// What to do to a camera setting, by its text raw value.
class CameraAction {
public:
    enum Value { reset, increment, decrement };
    using RawValue = QString;

    constexpr CameraAction(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // "resetSetting", "incrementSetting", "decrementSetting".
    QString rawValue() const;
    static std::optional<CameraAction> fromRawValue(const QString& rawValue);

    // Coded as its raw value.
    void encode(platform::Encoder& encoder) const;
    static CameraAction decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CameraAction"); }

private:
    Value value_;
};

} // namespace captureone

template <> struct std::hash<captureone::CameraAction> {
    std::size_t operator()(captureone::CameraAction v) const noexcept {
        return qHash(v.rawValue());
    }
};
