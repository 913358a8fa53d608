#pragma once

#include "Coding.h"

#include <QUuid>

#include <optional>

namespace platform {

// The text form of a UUID: 36 upper-case characters, E621E1F8-C36C-495A-93FC-0C247A3E6E5F.
QString uuidString(const QUuid& uuid);
// Reads that form in either letter case; anything else (braces, missing hyphens, other
// lengths, stray characters) gives nothing.
std::optional<QUuid> uuidFromString(const QString& text);

// A UUID is coded as its text; other text fails with dataCorrupted.
template <> struct Coding<QUuid> {
    static void encode(const QUuid& v, Encoder& e) {
        e.singleValueContainer().encode(uuidString(v));
    }
    static QUuid decode(const Decoder& d);
    static QString typeName() { return QStringLiteral("UUID"); }
};

} // namespace platform
