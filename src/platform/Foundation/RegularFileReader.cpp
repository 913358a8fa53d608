#include "RegularFileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

RegularFileContents readRegularFile(const QString& path) {
    using Failure = RegularFileContents::Failure;
    RegularFileContents result;
    const auto fail = [&](Failure failure, int code) {
        result.failure = failure;
        result.code = code;
        result.file.reset();
        return std::move(result);
    };

    // Not blocking, so that opening a FIFO does not wait for a writer; no device becomes the
    // process's terminal.
    result.file.reset(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!result.file)
        return fail(Failure::system, errno);
    struct stat info {};
    if (::fstat(result.file.get(), &info) != 0)
        return fail(Failure::system, errno);
    if (S_ISDIR(info.st_mode))
        return fail(Failure::system, EISDIR);
    if (!S_ISREG(info.st_mode))
        return fail(Failure::notRegularFile, ENOTSUP);
    // A regular file reads in full either way; blocking again all the same, as for any file.
    const int flags = ::fcntl(result.file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(result.file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(Failure::system, errno);

    ReadResult read = readAll(result.file.get(), qsizetype(info.st_size));
    if (read.error)
        return fail(Failure::system, read.error);
    result.bytes = std::move(read.bytes);
    return result;
}

} // namespace platform
