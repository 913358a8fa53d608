#pragma once

#include "RawValueEnum.h"

#include <platform/AppleEvents/AEDescriptor.h>
#include <platform/Foundation/Coding.h>

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>

namespace captureone {

// A collection of Capture One (album, folder, favourite, group, project, smart album) by name.
struct CaptureOneCollection {
    QString collectionName;

    struct KindCases {
        enum Value { album, catalogFolder, favorite, group, project, smartAlbum };
    };
    // The kind of a collection, by Capture One's four-character code for it: "CCal", "CCff",
    // "CCfv", "CCgp", "CCpj", "CCsm".
    class Kind : public RawValueEnum<Kind, KindCases, QString, 6> {
    public:
        using RawValueEnum::RawValueEnum;

        static const std::array<QString, 6>& rawValues();
        static QString codingTypeName() { return QStringLiteral("Kind"); }
    };

    // What a collection-information handler reports. It comes back as a list: 1 name, 2 kind
    // code, 3 folder, 4 rules, 5 variant count.
    struct Information {
        QString collectionName;
        Kind kind;
        std::int64_t variantCount = 0;
        std::optional<QString> rules;
        std::optional<QUrl> folder;

        friend bool operator==(const Information&, const Information&) = default;

        // Always the null descriptor: an information record is never sent.
        platform::AEDescriptor descriptor() const;
        // Nothing when item 1 or 2 has no text, item 5 is missing or item 2 is no kind code.
        // The folder and the rules are absent when their items are missing or of another type.
        static std::optional<Information> fromDescriptor(const platform::AEDescriptor& descriptor);

        // Keys "collectionName", "kind", "variantCount", "rules", "folder"; the last two are left
        // out when absent. The folder is coded as URLs code themselves: {"relative": text}.
        void encode(platform::Encoder& encoder) const;
        static Information decode(const platform::Decoder& decoder);
        static QString codingTypeName() { return QStringLiteral("Information"); }
    };

    friend bool operator==(const CaptureOneCollection&, const CaptureOneCollection&) = default;

    // Key "collectionName", required.
    void encode(platform::Encoder& encoder) const;
    static CaptureOneCollection decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CaptureOneCollection"); }
};

} // namespace captureone
