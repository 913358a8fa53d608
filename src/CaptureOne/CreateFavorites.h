#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>

#include <vector>

namespace captureone {

// A request to create capture folders and add them to Capture One's favourites.
struct CreateFavorites {
    std::vector<QString> dirNames;
    bool setCapture = false;

    CreateFavorites(std::vector<QString> names, bool setCapture)
        : dirNames(std::move(names)), setCapture(setCapture) {}

    friend bool operator==(const CreateFavorites&, const CreateFavorites&) = default;

    // Keys "dirNames" and "setCapture", both required.
    void encode(platform::Encoder& encoder) const;
    static CreateFavorites decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CreateFavorites"); }
};

} // namespace captureone
