// An exported PNG opened for editing: the input is the extended attribute's bytes (after a
// two-byte length) followed by the file's bytes.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes are a little-endian length, cut to what follows. With bytes 05 00 and 10
    // bytes in all, the attribute takes 5 and the PNG 3; with FF FF the attribute takes all 8 and
    // the PNG is empty.
    const std::size_t attributeSize = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const QByteArray attribute(reinterpret_cast<const char*>(data + 2), qsizetype(attributeSize));
    const QByteArray png(reinterpret_cast<const char*>(data + 2 + attributeSize),
                         qsizetype(size - 2 - attributeSize));

    platform::FileWrapper file = platform::FileWrapper::regularFile(png);
    // With an empty attribute the file gets no attributes at all.
    if (!attribute.isEmpty()) {
        platform::Dictionary extended;
        extended.set(overlay::utTypeAspectRatio().identifier(), platform::Value(attribute));
        platform::Dictionary attributes;
        attributes.set(platform::FileWrapper::extendedAttributesKey,
                       platform::Value(std::move(extended)));
        file.setFileAttributes(std::move(attributes));
    }
    // A platform::Error while opening or painting counts as a refused file; any other exception
    // reaches the fuzzer.
    try {
        vistrels::ViewModel document({platform::UTType::png(), file});
        fuzz::paintCanvas(document.overlay(), 64, 48);
    } catch (const platform::Error&) {
    }
    return 0;
}
