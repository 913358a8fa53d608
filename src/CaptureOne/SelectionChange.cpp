/*
 * Maps each selection step to its text raw value and, for six of the eight steps, to the
 * four-character enumerated code that stands for it in an Apple event descriptor.
 */
#include "SelectionChange.h"

namespace captureone {

using platform::AEDescriptor;
using platform::fourCharCode;

const std::array<QString, 8>& SelectionChange::rawValues() {
    // Built once, on first call; the order must match the enum, since rawValue indexes this array
    // by case number: nextSet, case 3, reads "next set".
    static const std::array<QString, 8> values{
        QStringLiteral("previous collection"), QStringLiteral("next collection"),
        QStringLiteral("previous set"),        QStringLiteral("next set"),
        QStringLiteral("previous variant"),    QStringLiteral("next variant"),
        QStringLiteral("first variant"),       QStringLiteral("last variant")};
    return values;
}

AEDescriptor SelectionChange::descriptor() const {
    switch (Value(*this)) {
    case previousCollection:
        return AEDescriptor::withEnumCode(fourCharCode("SPCo"));
    case nextCollection:
        return AEDescriptor::withEnumCode(fourCharCode("SNCo"));
    case previousSet:
        return AEDescriptor::withEnumCode(fourCharCode("SPSe"));
    case nextSet:
        return AEDescriptor::withEnumCode(fourCharCode("SNSe"));
    case previousVariant:
        return AEDescriptor::withEnumCode(fourCharCode("SPVa"));
    case nextVariant:
        return AEDescriptor::withEnumCode(fourCharCode("SNVa"));
    case firstVariant:
    case lastVariant:
        break;
    }
    return AEDescriptor();
}

std::optional<SelectionChange> SelectionChange::fromDescriptor(const AEDescriptor&) {
    return std::nullopt;
}

} // namespace captureone
