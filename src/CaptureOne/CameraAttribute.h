#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace captureone {

// A tethered camera's setting that the camera handlers address, by its text raw value.
class CameraAttribute {
public:
    enum Value { iso, shutterSpeed, aperture, exposureCompensation };
    using RawValue = QString;

    constexpr CameraAttribute(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // "ISO", "Shutter Speed", "Aperture", "Exposure Compensation".
    QString rawValue() const;
    // The case with exactly this raw value (letter case counts), or nothing.
    static std::optional<CameraAttribute> fromRawValue(const QString& rawValue);

private:
    Value value_;
};

} // namespace captureone

template <> struct std::hash<captureone::CameraAttribute> {
    std::size_t operator()(captureone::CameraAttribute v) const noexcept {
        return qHash(v.rawValue());
    }
};
