#pragma once

#include "RawValueEnum.h"

#include <platform/AppleEvents/AEDescriptor.h>

#include <QString>

#include <array>
#include <optional>

namespace captureone {

struct SelectionChangeCases {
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
};

// A step of the selection in Capture One's browser, by its text raw value ("previous
// collection", …, "last variant"). It travels to the handlers as an enumerated code; the two
// variant ends, which the operations address through a handler of their own, travel as an empty
// descriptor. It is never read back.
class SelectionChange : public RawValueEnum<SelectionChange, SelectionChangeCases, QString, 8> {
public:
    using RawValueEnum::RawValueEnum;

    static const std::array<QString, 8>& rawValues();
    static QString codingTypeName() { return QStringLiteral("SelectionChange"); }

    // 'SPCo', 'SNCo', 'SPSe', 'SNSe', 'SPVa', 'SNVa' as enumerated codes; an empty descriptor for
    // firstVariant and lastVariant.
    platform::AEDescriptor descriptor() const;
    // Always nothing.
    static std::optional<SelectionChange> fromDescriptor(const platform::AEDescriptor& descriptor);
};

} // namespace captureone
