#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>

namespace captureone {

// Reads a raw-value type coded as its raw value: a single value, then the case that has it.
// A value that no case has fails with a data-corrupted error
// ("Cannot initialize ColorTag from invalid Int value 8").
template <class T> T decodeRawValue(const platform::Decoder& decoder) {
    using Raw = typename T::RawValue;
    const Raw raw = decoder.singleValueContainer().decode<Raw>();
    if (auto value = T::fromRawValue(raw))
        return *value;
    QString text;
    if constexpr (std::is_same_v<Raw, QString>)
        text = raw;
    else
        text = QString::number(raw);
    throw platform::DecodingError::dataCorrupted(
        {decoder.codingPath(),
         QStringLiteral("Cannot initialize %1 from invalid %2 value %3")
             .arg(T::codingTypeName(), platform::Coding<Raw>::typeName(), text),
         nullptr});
}

} // namespace captureone
