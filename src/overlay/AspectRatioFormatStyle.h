#pragma once

#include <Pictor2/Hashing.h>
#include <platform/Foundation/Coding.h>

#include <QLocale>
#include <QString>

namespace overlay {

struct AspectRatio;

// A frame line as "16∶9" for labels, its numbers in the user's current locale ("2,35∶1" in
// German, "10,000∶1" in English). Known to frame lines as AspectRatio::FormatStyle.
class AspectRatioFormatStyle {
public:
    using FormatInput = AspectRatio;
    using FormatOutput = QString;

    AspectRatioFormatStyle() = default;
    static AspectRatioFormatStyle aspectRatio() { return {}; }

    QString format(const AspectRatio& ratio) const;
    // The numbers follow the user's locale whatever is asked here.
    AspectRatioFormatStyle locale(const QLocale&) const { return *this; }

    friend bool operator==(const AspectRatioFormatStyle&, const AspectRatioFormatStyle&) {
        return true;
    }
    // Feeds nothing: every style hashes alike.
    void hash(pictor::Hasher&) const {}

    // An empty dictionary; reading accepts any value.
    void encode(platform::Encoder& encoder) const;
    static AspectRatioFormatStyle decode(const platform::Decoder&) { return {}; }
    static QString codingTypeName() { return QStringLiteral("FormatStyle"); }
};

inline size_t qHash(const AspectRatioFormatStyle&, size_t seed = 0) noexcept {
    return seed;
}

} // namespace overlay
