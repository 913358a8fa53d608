/*
 * Writes one debugging line to standard output: the text's UTF-8 bytes followed by a newline.
 */
#include "Describe.h"

#include <cstdio>

namespace platform {

void printLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace platform
