/*
 * Wraps a byte array as clipboard and drag data that advertises only PNG. Each query answers with
 * the same bytes: Qt's formats()/retrieveData and the writableTypes, pasteboardPropertyList and
 * loadData accessors. The item-provider identifiers start from the class list and can be replaced
 * per object.
 */
#include "ImageData.h"

#include <platform/Foundation/UTType.h>

#include <QVariant>

namespace vistrels {

ImageData::ImageData(QByteArray data)
    : identifiers_(classWritableTypeIdentifiersForItemProvider()), data_(std::move(data)) {}

QStringList ImageData::writableTypes(QClipboard::Mode) const {
    // The MIME type comes from the PNG content type rather than a literal string.
    return {platform::UTType::png().preferredMIMEType()};
}

QByteArray ImageData::pasteboardPropertyList(const QString&) const {
    return data_;
}

QStringList ImageData::classWritableTypeIdentifiersForItemProvider() {
    return {platform::UTType::png().identifier()};
}

void ImageData::loadData(const QString&, const LoadCompletion& completion) const {
    // An empty completion is skipped; otherwise it runs synchronously before loadData returns.
    if (completion)
        completion(data_, nullptr);
}

QStringList ImageData::formats() const {
    return writableTypes();
}

// The requested MIME type and meta-type are ignored.
QVariant ImageData::retrieveData(const QString&, QMetaType) const {
    return data_;
}

} // namespace vistrels
