#include "PropertyListFormat.h"

// Property-list bytes <-> Value trees, in the binary form ("bplist00") and in XML. Both forms are
// read and written by code of this folder, exactly and whatever the process's locale.

namespace platform::plist {

namespace detail {

void notAPropertyList(const QString& reason) {
    throw DecodingError::dataCorrupted(
        {{},
         QStringLiteral("The given data was not a valid property list."),
         std::make_shared<const GenericError>(reason)});
}

void cannotWrite(const CodingPath& path, const QString& reason) {
    throw EncodingError(path, reason);
}

void cannotHoldSurrogate(const CodingPath& path, const QString& text, qsizetype index) {
    cannotWrite(path, QStringLiteral("A property list cannot hold the unpaired surrogate U+%1 "
                                     "(at UTF-16 unit %2 of the text).")
                          .arg(QString::number(text[index].unicode(), 16).toUpper())
                          .arg(index));
}

} // namespace detail

QByteArray serialize(const Value& value, Format format) {
    return format == Format::binary ? detail::writeBinary(value) : detail::writeXml(value);
}

Value parse(const QByteArray& bytes, Format* detected) {
    const bool binary = bytes.startsWith("bplist");
    if (detected)
        *detected = binary ? Format::binary : Format::xml;
    return binary ? detail::readBinary(bytes) : detail::readXml(bytes);
}

} // namespace platform::plist
