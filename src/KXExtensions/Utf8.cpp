/*
 * Decodes in one stateless pass; any invalid byte sets the decoder's error flag, which turns the
 * result into nothing.
 */
#include "Utf8.h"

#include <QStringDecoder>

namespace kx {

std::optional<QString> utf8String(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace kx
