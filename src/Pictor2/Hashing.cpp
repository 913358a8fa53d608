/*
 * Turns each combined value into 64-bit words for mix, which folds them into state_ and counts
 * them; finalize adds that count and scrambles the state into the returned hash, while sha1 is a
 * separate digest helper.
 */
#include "Hashing.h"

#include <QCryptographicHash>

namespace pictor {

void Hasher::mix(std::uint64_t word) {
    // Multiply-rotate absorption; finalize() spreads the bits again.
    state_ ^= word + 0x9e3779b97f4a7c15ULL + (state_ << 6) + (state_ >> 2);
    state_ = std::rotl(state_ * 0xff51afd7ed558ccdULL, 31);
    ++count_;
}

void Hasher::combine(QStringView text) {
    // Length first, so "ab" then "c" and "a" then "bc" give different word streams.
    combine(std::int64_t(text.size()));
    std::uint64_t word = 0;
    int filled = 0;
    for (QChar c : text) {
        // Four 16-bit units fill one word; a partial last word is mixed as it stands.
        word = (word << 16) | c.unicode();
        if (++filled == 4) {
            mix(word);
            word = 0;
            filled = 0;
        }
    }
    if (filled)
        mix(word);
}

void Hasher::combine(QByteArrayView bytes) {
    combine(std::int64_t(bytes.size()));
    std::uint64_t word = 0;
    int filled = 0;
    for (char c : bytes) {
        word = (word << 8) | std::uint8_t(c);
        if (++filled == 8) {
            mix(word);
            word = 0;
            filled = 0;
        }
    }
    if (filled)
        mix(word);
}

std::size_t Hasher::finalize() const {
    std::uint64_t h = state_ ^ count_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return std::size_t(h);
}

QString sha1(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace pictor
