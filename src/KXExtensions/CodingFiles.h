#pragma once

// Reading decodable values from files and writing encodable values to files, with the coder
// the caller configured (JSONDecoder, PropertyListDecoder, JSONEncoder, PropertyListEncoder).

#include "FileError.h"

#include <platform/Foundation/PropertyList.h>

#include <QByteArray>
#include <QUrl>

#include <vector>

namespace kx {

// The whole file at the URL. Throws FileError.
QByteArray readFile(const QUrl& url);
// Replaces the file at the URL with `bytes`, through a temporary file in the same folder, so a
// failed write leaves the old file as it was. Creates no folder. Throws FileError.
void writeFile(const QByteArray& bytes, const QUrl& url);

template <class Decoder, class T>
concept FileDecoder = requires(const Decoder& d, const QByteArray& b) {
    { d.template decode<T>(b) } -> std::same_as<T>;
};

// The value decoded from the whole file. Throws the read's FileError or the decoder's error.
template <class T, FileDecoder<T> Decoder> T decode(const Decoder& decoder, const QUrl& url) {
    return decoder.template decode<T>(readFile(url));
}

// One value per URL, in order; the first failure ends the reading and is thrown.
template <class T, FileDecoder<T> Decoder>
std::vector<T> decode(const Decoder& decoder, const std::vector<QUrl>& urls) {
    std::vector<T> values;
    values.reserve(urls.size());
    for (const QUrl& url : urls)
        values.push_back(kx::decode<T>(decoder, url));
    return values;
}

// An encoder that gives the bytes of a value.
template <class Encoder, class T>
concept FileEncoder = requires(const Encoder& e, const T& v) {
    { e.encode(v) } -> std::same_as<QByteArray>;
};

// Encodes the value with the encoder's own settings and writes it to the file. An encoding
// failure writes nothing. Throws the encoder's error or FileError.
template <class Encoder, class T>
requires FileEncoder<Encoder, T>
void write(const Encoder& encoder, const T& value, const QUrl& url) {
    writeFile(encoder.encode(value), url);
}

} // namespace kx
