/*
 * Tests readRegularFile against filesystem objects built in a temporary directory. Regular, empty
 * and symlinked files must be read whole. Missing paths, directories, FIFOs, devices and sockets
 * must fail with a given failure kind and errno. Each case checks the failure, the boolean
 * conversion, the code, the bytes and whether the descriptor stays open. A second test reads a
 * /proc file.
 */
#include "Python.h"
#include "TestFiles.h"

#include <platform/Foundation/RegularFileReader.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;
using Failure = RegularFileContents::Failure;

TEST(RegularFileReader, ReadsRegularFilesWholeAndRefusesEverythingElseAtOnce) {
    const QString folder = testsupport::temporaryDirectory();
    // Ends in a distinct tail, so a read that stops short would not match.
    const QByteArray large = QByteArray(300000, 'x') + "end";
    testsupport::writeFile(folder + "/large", large);
    testsupport::writeFile(folder + "/empty", {});
    // On Unix QFile::link makes a symbolic link, so the expected bytes show that the reader
    // follows it to its target.
    ASSERT_TRUE(QFile::link(folder + "/large", folder + "/link"));
    const QString lonelyFifo = folder + "/lonely";
    ASSERT_EQ(::mkfifo(QFile::encodeName(lonelyFifo).constData(), 0600), 0);
    const QString fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO with a writer holding it open is refused all the same: the writer may never end.
    const FileDescriptor reader(::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK));
    // The reader opens first, since a non-blocking write-only open of a FIFO with no reader fails
    // with ENXIO.
    const FileDescriptor writer(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE(reader && writer);
    // A socket cannot be opened at all.
    const QString socketPath = folder + "/socket";
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray nativeSocket = QFile::encodeName(socketPath);
    // Strictly less, so the zeroed address keeps a terminating zero after the copied path.
    ASSERT_LT(std::size_t(nativeSocket.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, nativeSocket.constData(), std::size_t(nativeSocket.size()));
    // Binding creates the socket file at socketPath, which the table expects to fail with ENXIO.
    ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // Code is 0 on success. Otherwise it is an errno, and ENOTSUP marks objects that were not
    // regular files.
    const struct {
        QString path;
        Failure failure;
        int code;
        QByteArray bytes;
    } cases[] = {
        {folder + "/large", Failure::none, 0, large},
        {folder + "/empty", Failure::none, 0, {}},
        {folder + "/link", Failure::none, 0, large},
        {folder + "/missing", Failure::system, ENOENT, {}},
        {folder + "/large/inside", Failure::system, ENOTDIR, {}},
        {folder, Failure::system, EISDIR, {}},
        {lonelyFifo, Failure::notRegularFile, ENOTSUP, {}}, // no waiting for a writer
        {fifo, Failure::notRegularFile, ENOTSUP, {}},
        {"/dev/zero", Failure::notRegularFile, ENOTSUP, {}},
        {socketPath, Failure::system, ENXIO, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RegularFileContents file = readRegularFile(c.path);
        EXPECT_EQ(file.failure, c.failure);
        EXPECT_EQ(bool(file), c.failure == Failure::none);
        EXPECT_EQ(file.code, c.code);
        EXPECT_EQ(file.bytes, c.bytes);
        // Open after a read, for the caller's further questions; closed after a failure.
        EXPECT_EQ(file.file.isOpen(), c.failure == Failure::none);
        if (file.file.isOpen()) {
            // A descriptor kept open must not have O_NONBLOCK set, so the caller's later reads
            // block normally.
            EXPECT_EQ(::fcntl(file.file.get(), F_GETFL) & O_NONBLOCK, 0);
        }
    }
}

TEST(RegularFileReader, ReadsFilesWhoseSizeTheSystemDoesNotKnowInAdvance) {
    // /proc reports a size of 0 for files that are not empty.
    const RegularFileContents status = readRegularFile(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status.bytes.contains("Pid:"));
}
