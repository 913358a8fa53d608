/*
 * Codes the validation request and result with keyed containers. The request is three flat keys.
 * The result puts its counts in a nested container keyed by collection name, so decoding takes the
 * names from that container's keys.
 */
#include "CaptureOneValidation.h"

namespace captureone {

using Request = CaptureOneValidation::Request;
using Result = CaptureOneValidation::Result;

void Request::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("comparatorCollection"), comparatorCollection);
    container.encode(QStringLiteral("collections"), collections);
    container.encode(QStringLiteral("includeFavorites"), includeFavorites);
}

Request Request::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    return {container.decode<QString>(QStringLiteral("comparatorCollection")),
            container.decode<std::vector<QString>>(QStringLiteral("collections")),
            container.decode<bool>(QStringLiteral("includeFavorites"))};
}

void Result::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("comparatorCollection"), comparatorCollection);
    auto counts = container.nestedContainer(QStringLiteral("result"));
    // Each collection name becomes a key of its own, so {"Selects": 3} is coded as result.Selects
    // = 3; an empty map still writes an empty "result" container.
    for (const auto& [name, count] : result)
        counts.encode(name, count);
}

Result Result::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    Result decoded{container.decode<QString>(QStringLiteral("comparatorCollection")), {}};
    const auto counts = container.nestedContainer(QStringLiteral("result"));
    // Every key in "result" is read as a count; after decoding, the map's own ordering decides
    // iteration, not the coded order.
    for (const QString& name : counts.allKeys())
        decoded.result[name] = counts.decode<std::int64_t>(name);
    return decoded;
}

} // namespace captureone
