// A document decoded, painted on the editor's canvas and rendered small.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document =
        fuzz::openDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document)
        return 0;
    fuzz::paintCanvas(document->overlay());
    fuzz::renderSmall(document->overlay());
    return 0;
}
