#include "SelectionChange.h"

#include "RawValueCoding.h"

namespace captureone {

using platform::AEDescriptor;
using platform::fourCharCode;

QString SelectionChange::rawValue() const {
    switch (value_) {
    case previousCollection:
        return QStringLiteral("previous collection");
    case nextCollection:
        return QStringLiteral("next collection");
    case previousSet:
        return QStringLiteral("previous set");
    case nextSet:
        return QStringLiteral("next set");
    case previousVariant:
        return QStringLiteral("previous variant");
    case nextVariant:
        return QStringLiteral("next variant");
    case firstVariant:
        return QStringLiteral("first variant");
    case lastVariant:
        return QStringLiteral("last variant");
    }
    return {};
}

std::optional<SelectionChange> SelectionChange::fromRawValue(const QString& rawValue) {
    for (int v = previousCollection; v <= lastVariant; ++v)
        if (SelectionChange(Value(v)).rawValue() == rawValue)
            return SelectionChange(Value(v));
    return std::nullopt;
}

AEDescriptor SelectionChange::descriptor() const {
    switch (value_) {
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

void SelectionChange::encode(platform::Encoder& encoder) const {
    encoder.singleValueContainer().encode(rawValue());
}

SelectionChange SelectionChange::decode(const platform::Decoder& decoder) {
    return decodeRawValue<SelectionChange>(decoder);
}

} // namespace captureone
