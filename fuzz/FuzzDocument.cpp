// Document bytes opened as the application opens a document file, saved, and opened again: the
// second save must write what the first wrote.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document =
        fuzz::openDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document)
        return 0;
    const QByteArray saved = fuzz::saveDocument(*document);
    const auto reopened = fuzz::openDocument(saved);
    if (!reopened)
        fuzz::fault("a saved document does not open again");
    if (fuzz::saveDocument(*reopened) != saved)
        fuzz::fault("saving a reopened document wrote something else");
    return 0;
}
