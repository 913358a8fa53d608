#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace captureone {

// The validation's request and result: for each collection name, how many variants of a
// reference collection begin with that name.
struct CaptureOneValidation {
    struct Request {
        QString comparatorCollection;
        std::vector<QString> collections;
        bool includeFavorites = false;

        friend bool operator==(const Request&, const Request&) = default;
        // Keys "comparatorCollection", "collections", "includeFavorites", all required.
        void encode(platform::Encoder& encoder) const;
        static Request decode(const platform::Decoder& decoder);
        static QString codingTypeName() { return QStringLiteral("Request"); }
    };

    struct Result {
        QString comparatorCollection;
        std::map<QString, std::int64_t> result;

        friend bool operator==(const Result&, const Result&) = default;
        // Keys "comparatorCollection" and "result" (a dictionary of counts), both required.
        void encode(platform::Encoder& encoder) const;
        static Result decode(const platform::Decoder& decoder);
        static QString codingTypeName() { return QStringLiteral("Result"); }
    };
};

} // namespace captureone
