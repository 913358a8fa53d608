#pragma once

#include <platform/AppleEvents/AEDescriptor.h>
#include <platform/Foundation/Coding.h>

#include <QString>

#include <optional>

namespace captureone {

// How Capture One names captured files: the naming format and the name text.
struct CaptureNaming {
    QString captureFormat;
    QString captureName;

    // A change of the naming; an absent field leaves that part as it is.
    struct Request {
        std::optional<QString> captureFormat;
        std::optional<QString> captureName;

        friend bool operator==(const Request&, const Request&) = default;
        // Keys "captureFormat" and "captureName", each left out when absent.
        void encode(platform::Encoder& encoder) const;
        static Request decode(const platform::Decoder& decoder);
        static QString codingTypeName() { return QStringLiteral("Request"); }
    };

    friend bool operator==(const CaptureNaming&, const CaptureNaming&) = default;

    // A list of two texts: the format at position 1, the name at position 2.
    platform::AEDescriptor descriptor() const;
    // The texts at positions 1 and 2 (later items are ignored); nothing when either is missing
    // or has no text.
    static std::optional<CaptureNaming> fromDescriptor(const platform::AEDescriptor& descriptor);

    // Keys "captureFormat" and "captureName", both required.
    void encode(platform::Encoder& encoder) const;
    static CaptureNaming decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CaptureNaming"); }
};

} // namespace captureone
