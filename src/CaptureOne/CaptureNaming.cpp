/*
 * Converts a capture naming to and from a two-item descriptor list, and codes the naming and its
 * partial-change Request under keyed containers.
 */
#include "CaptureNaming.h"

namespace captureone {

using platform::AEDescriptor;

AEDescriptor CaptureNaming::descriptor() const {
    AEDescriptor list = AEDescriptor::listDescriptor();
    // Both inserts pass index 0; fromDescriptor's reads and the order the header gives (format at
    // 1, name at 2) depend on these two inserts staying in this order.
    list.insertDescriptor(AEDescriptor::withString(captureFormat), 0);
    list.insertDescriptor(AEDescriptor::withString(captureName), 0);
    return list;
}

std::optional<CaptureNaming> CaptureNaming::fromDescriptor(const AEDescriptor& descriptor) {
    // A missing item and an item without text both give nothing; the name is not read at all when
    // the format fails.
    const std::optional<AEDescriptor> first = descriptor.descriptorAtIndex(1);
    const std::optional<QString> format = first ? first->stringValue() : std::nullopt;
    if (!format)
        return std::nullopt;
    const std::optional<AEDescriptor> second = descriptor.descriptorAtIndex(2);
    const std::optional<QString> name = second ? second->stringValue() : std::nullopt;
    if (!name)
        return std::nullopt;
    return CaptureNaming{*format, *name};
}

void CaptureNaming::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("captureFormat"), captureFormat);
    container.encode(QStringLiteral("captureName"), captureName);
}

CaptureNaming CaptureNaming::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    return {container.decode<QString>(QStringLiteral("captureFormat")),
            container.decode<QString>(QStringLiteral("captureName"))};
}

void CaptureNaming::Request::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encodeIfPresent(QStringLiteral("captureFormat"), captureFormat);
    container.encodeIfPresent(QStringLiteral("captureName"), captureName);
}

CaptureNaming::Request CaptureNaming::Request::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    // A missing key decodes as an empty optional, so an empty container gives a Request equal to
    // Request{}.
    return {container.decodeIfPresent<QString>(QStringLiteral("captureFormat")),
            container.decodeIfPresent<QString>(QStringLiteral("captureName"))};
}

} // namespace captureone
