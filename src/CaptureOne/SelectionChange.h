#pragma once

#include <platform/AppleEvents/AEDescriptor.h>
#include <platform/Foundation/Coding.h>

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace captureone {

// A step of the selection in Capture One's browser, by its text raw value. It travels to the
// handlers as an enumerated code; the two variant ends, which the operations address through a
// handler of their own, travel as an empty descriptor. It is never read back.
class SelectionChange {
public:
    enum Value {
        previousCollection,
        nextCollection,
        previousSet,
        nextSet,
        previousVariant,
        nextVariant,
        firstVariant,
        lastVariant
    };
    using RawValue = QString;

    constexpr SelectionChange(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // "previous collection", …, "last variant".
    QString rawValue() const;
    static std::optional<SelectionChange> fromRawValue(const QString& rawValue);

    // 'SPCo', 'SNCo', 'SPSe', 'SNSe', 'SPVa', 'SNVa' as enumerated codes; an empty descriptor for
    // firstVariant and lastVariant.
    platform::AEDescriptor descriptor() const;
    // Always nothing.
    static std::optional<SelectionChange> fromDescriptor(const platform::AEDescriptor& descriptor);

    void encode(platform::Encoder& encoder) const;
    static SelectionChange decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("SelectionChange"); }

private:
    Value value_;
};

} // namespace captureone

template <> struct std::hash<captureone::SelectionChange> {
    std::size_t operator()(captureone::SelectionChange v) const noexcept {
        return qHash(v.rawValue());
    }
};
