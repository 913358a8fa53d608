#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kx {

// The bytes as UTF-8 text, or nothing when they are not valid UTF-8 (an incomplete sequence at
// the end included).
std::optional<QString> utf8String(const QByteArray& bytes);

} // namespace kx
