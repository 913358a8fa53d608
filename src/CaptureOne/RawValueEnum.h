#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>

namespace captureone {

// A closed set of cases, each known by a raw value of its own. Cases declares the unscoped
// `enum Value` (its cases count from 0); Derived lists the raw values in case order in
// `static const std::array<Raw, N>& rawValues()` and names itself in `codingTypeName()`.
// A case is coded as its raw value; decoding a raw value that no case has fails with a
// data-corrupted error ("Cannot initialize ColorTag from invalid Int value 8").
template <class Derived, class Cases, class Raw, std::size_t N> class RawValueEnum : public Cases {
public:
    using Value = typename Cases::Value;
    using RawValue = Raw;
    static constexpr bool isRawValueEnum = true;

    constexpr RawValueEnum(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    Raw rawValue() const { return Derived::rawValues()[std::size_t(value_)]; }
    // The case with exactly this raw value, or nothing.
    static std::optional<Derived> fromRawValue(const Raw& rawValue) {
        const std::array<Raw, N>& values = Derived::rawValues();
        for (std::size_t i = 0; i < N; ++i)
            if (values[i] == rawValue)
                return Derived(Value(i));
        return std::nullopt;
    }

    void encode(platform::Encoder& encoder) const {
        encoder.singleValueContainer().encode(rawValue());
    }
    static Derived decode(const platform::Decoder& decoder) {
        const Raw raw = decoder.singleValueContainer().decode<Raw>();
        if (std::optional<Derived> value = fromRawValue(raw))
            return *value;
        QString text;
        if constexpr (std::is_same_v<Raw, QString>)
            text = raw;
        else
            text = QString::number(raw);
        throw platform::DecodingError::dataCorrupted(
            {decoder.codingPath(),
             QStringLiteral("Cannot initialize %1 from invalid %2 value %3")
                 .arg(Derived::codingTypeName(), platform::Coding<Raw>::typeName(), text),
             nullptr});
    }

private:
    Value value_;
};

template <class T>
concept RawValueCase = T::isRawValueEnum;

} // namespace captureone

// Cases hash as they compare: by case.
template <captureone::RawValueCase T> struct std::hash<T> {
    std::size_t operator()(T value) const noexcept { return std::size_t(typename T::Value(value)); }
};
