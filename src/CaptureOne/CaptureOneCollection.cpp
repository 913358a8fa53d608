/*
 * Converts the collection information that Capture One's handler returns as a list into an
 * Information record, and codes records with keyed containers. Collection kinds get their
 * four-character codes, and a bare collection is coded by its name alone. The folder URL goes
 * through two helpers. One writes a nested container holding the URL's encoded text. The other
 * reads that text back and, when a nested "base" URL is present, resolves the text against it.
 */
#include "CaptureOneCollection.h"

namespace captureone {

using platform::AEDescriptor;
using Kind = CaptureOneCollection::Kind;
using Information = CaptureOneCollection::Information;

// Order matches KindCases: album is "CCal" and smartAlbum is "CCsm".
const std::array<QString, 6>& Kind::rawValues() {
    static const std::array<QString, 6> values{QStringLiteral("CCal"), QStringLiteral("CCff"),
                                               QStringLiteral("CCfv"), QStringLiteral("CCgp"),
                                               QStringLiteral("CCpj"), QStringLiteral("CCsm")};
    return values;
}

AEDescriptor Information::descriptor() const {
    return AEDescriptor::nullDescriptor();
}

std::optional<Information> Information::fromDescriptor(const AEDescriptor& descriptor) {
    // Reads one list item as text; a missing item and an item with no string value both give
    // nothing.
    const auto text = [&](int index) -> std::optional<QString> {
        const std::optional<AEDescriptor> item = descriptor.descriptorAtIndex(index);
        return item ? item->stringValue() : std::nullopt;
    };
    const std::optional<QString> name = text(1);
    if (!name)
        return std::nullopt;
    const std::optional<QString> code = text(2);
    if (!code)
        return std::nullopt;
    // Only the presence of item 5 is checked here; its integer is read further down with
    // int32Value.
    const std::optional<AEDescriptor> count = descriptor.descriptorAtIndex(5);
    if (!count)
        return std::nullopt;
    // The kind code is checked after the count, so an unknown code fails the same way as a missing
    // item.
    const std::optional<Kind> kind = Kind::fromRawValue(*code);
    if (!kind)
        return std::nullopt;
    const std::optional<AEDescriptor> folderItem = descriptor.descriptorAtIndex(3);
    // text(4) and a missing or non-URL item 3 leave the rules and the folder empty without failing
    // the whole record.
    return Information{*name, *kind, count->int32Value(), text(4),
                       folderItem ? folderItem->fileURLValue() : std::nullopt};
}

namespace {

const QString relativeKey = QStringLiteral("relative");
const QString baseKey = QStringLiteral("base");

void encodeURL(platform::KeyedEncodingContainer container, const QUrl& url) {
    // Only the relative text is written, with no "base" key, so decoding what this wrote needs no
    // resolution.
    container.encode(relativeKey, QString::fromUtf8(url.toEncoded()));
}

QUrl decodeURL(const platform::KeyedDecodingContainer& container) {
    const QString relative = container.decode<QString>(relativeKey);
    QUrl url(relative, QUrl::StrictMode);
    if (container.contains(baseKey) && !container.decodeNil(baseKey))
        url = decodeURL(container.nestedContainer(baseKey)).resolved(url);
    // An empty relative string fails even when resolving it against a base would give a valid URL.
    if (relative.isEmpty() || !url.isValid())
        throw platform::DecodingError::dataCorrupted(
            {container.codingPath(), QStringLiteral("Invalid URL string."), nullptr});
    return url;
}

} // namespace

void Information::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode(QStringLiteral("collectionName"), collectionName);
    container.encode(QStringLiteral("kind"), kind);
    container.encode(QStringLiteral("variantCount"), variantCount);
    container.encodeIfPresent(QStringLiteral("rules"), rules);
    // Without a folder the key is left out entirely rather than written as nil.
    if (folder)
        encodeURL(container.nestedContainer(QStringLiteral("folder")), *folder);
}

Information Information::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    Information information{container.decode<QString>(QStringLiteral("collectionName")),
                            container.decode<Kind>(QStringLiteral("kind")),
                            container.decode<std::int64_t>(QStringLiteral("variantCount")),
                            container.decodeIfPresent<QString>(QStringLiteral("rules")),
                            std::nullopt};
    // The folder counts as absent both when the key is missing and when it holds nil.
    if (container.contains(QStringLiteral("folder")) &&
        !container.decodeNil(QStringLiteral("folder")))
        information.folder = decodeURL(container.nestedContainer(QStringLiteral("folder")));
    return information;
}

// Only the name is coded; no other key is written.
void CaptureOneCollection::encode(platform::Encoder& encoder) const {
    encoder.container().encode(QStringLiteral("collectionName"), collectionName);
}

CaptureOneCollection CaptureOneCollection::decode(const platform::Decoder& decoder) {
    return {decoder.container().decode<QString>(QStringLiteral("collectionName"))};
}

} // namespace captureone
