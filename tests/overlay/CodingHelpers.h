#pragma once

// Small builders of value trees and error capture for the coding tests.

#include <platform/Foundation/Coding.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace overlaytest {

inline platform::Value dict(std::initializer_list<platform::Dictionary::Entry> entries) {
    return platform::Dictionary(entries);
}

// The decoding error thrown by `read`, or nullopt when it reads.
inline std::optional<platform::DecodingError> decodingError(const std::function<void()>& read) {
    try {
        read();
    } catch (const platform::DecodingError& e) {
        return e;
    }
    return std::nullopt;
}

template <class T> std::optional<platform::DecodingError> decodingError(const platform::Value& v) {
    return decodingError([&] { platform::Coding<T>::decode(platform::Decoder(v)); });
}

} // namespace overlaytest
