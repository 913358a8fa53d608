/*
 * Checks kx::downloadFile against a local TCP server that answers with canned HTTP bytes, and
 * checks kx::DownloadCompletion, which settles a future once. The server gathers each request
 * until the end of its headers and takes the path from the request line. It then writes the reply
 * stored for that path, or a 500, and disconnects. Tests spin the event loop with qWaitFor until
 * the future finishes, within hangTimeoutMs, so the network manager and the server both make
 * progress on this one thread.
 */
#include "HangTimeout.h"
#include "Python.h"
#include "ScopedVariable.h"

#include <KXExtensions/Download.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A small HTTP server on 127.0.0.1 answering each path with a canned reply.
class TestServer {
public:
    // Raw bytes to send for a path; the connection is closed after them.
    std::map<QByteArray, QByteArray> replies;

    TestServer() {
        // With no port given, the system picks a free one, which url() reads back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Loops because one newConnection signal can stand for several waiting connections.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes pile up per socket, since the headers may arrive over several
                    // readyRead signals.
                    buffers_[socket] += socket->readAll();
                    const QByteArray& request = buffers_[socket];
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The request line "GET /small HTTP/1.1" splits on spaces into the path
                    // "/small".
                    const QByteArray path = request.split(' ').value(1);
                    ++requests;
                    socket->write(replies.count(path) ? replies[path]
                                                      : QByteArray("HTTP/1.1 500 No\r\n\r\n"));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    // Counts requests whose headers were complete, whatever reply they got.
    int requests = 0;

private:
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

QByteArray http(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {}) {
    // Content-Length is the body's size in bytes. Extra headers go before "Connection: close",
    // which ends the headers.
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n" + body;
}

// Waits for the future and counts how often its continuations run.
template <class F> void waitFor(const QFuture<F>& future) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, testsupport::hangTimeoutMs));
}

QByteArray contents(const QUrl& url) {
    QFile f(url.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(Download, GivesTheFileAndTheResponse) {
    TestServer server;
    // A 1 MiB body with one changed byte at 12345, so any dropped, repeated or shifted chunk makes
    // the comparison fail.
    QByteArray big(1 << 20, 'x');
    big[12345] = 'y';
    server.replies["/small"] = http("200 OK", "hello");
    server.replies["/big"] = http("200 OK", big);
    server.replies["/gone"] = http("404 Not Found", "nope");
    QNetworkAccessManager session;

    struct Case {
        QString path;
        int status;
        QByteArray body;
    };
    // A 404 still yields a file and a response, not an error: the status is only reported.
    const Case cases[] = {{"/small", 200, "hello"}, {"/big", 200, big}, {"/gone", 404, "nope"}};
    for (const Case& c : cases) {
        auto future = kx::downloadFile(session, server.url(c.path));
        waitFor(future);
        ASSERT_EQ(future.resultCount(), 1) << c.path.toStdString();
        const kx::DownloadedFile file = future.result();
        EXPECT_EQ(contents(file.location), c.body) << c.path.toStdString();
        EXPECT_EQ(file.response.statusCode, c.status);
        EXPECT_EQ(file.response.mimeType, "text/plain");
        // The expected length matches the Content-Length header that http() wrote.
        EXPECT_EQ(file.response.expectedContentLength, c.body.size());
        EXPECT_EQ(file.response.url, server.url(c.path));
        // Each downloaded file is deleted so that none is left behind.
        QFile::remove(file.location.toLocalFile());
    }
}

TEST(Download, NetworkFailuresFailOnceAndLeaveNoFile) {
    TestServer server;
    // Headers promise more than the server sends before it hangs up.
    server.replies["/cut"] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nonly a little";
    QTcpServer closed;
    // Listening and then closing frees the port, so connecting to it is expected to be refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort()));
    closed.close();

    // Downloads go to the temporary folder; point it at an empty one to see what stays.
    const QString temp = testsupport::temporaryDirectory();
    // On Unix QDir::tempPath reads TMPDIR, so for this scope the downloads are placed in the empty
    // folder.
    const testsupport::ScopedVariable tmpdir("TMPDIR", temp);

    QNetworkAccessManager session;
    for (const QUrl& url : {server.url("/cut"), refused}) {
        auto future = kx::downloadFile(session, url);
        int failures = 0;
        std::optional<QNetworkReply::NetworkError> code;
        // Both failures arrive as kx::DownloadError. The handler counts its calls and returns an
        // empty file only so that the future can finish.
        auto handled = future.onFailed([&](const kx::DownloadError& e) {
            ++failures;
            code = e.networkError();
            return kx::DownloadedFile{};
        });
        waitFor(handled);
        EXPECT_EQ(failures, 1) << url.toString().toStdString();
        EXPECT_TRUE(code.has_value());
        EXPECT_NE(code, QNetworkReply::NoError);
    }
    // Only the cut download reached this server; the refused one went to the closed port.
    EXPECT_EQ(server.requests, 1);
    // Neither failure leaves a partial or temporary file behind.
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(Download, EndsWhenTheSessionGoesAwayFirst) {
    QTcpServer silent; // accepts, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto session = std::make_unique<QNetworkAccessManager>();
    auto future = kx::downloadFile(
        *session, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())));
    // The silent server never answers, so after 50 ms the download must still be pending.
    QTest::qWait(50);
    EXPECT_FALSE(future.isFinished());
    // Destroying the session ends the pending download with a DownloadError instead of leaving it
    // unfinished.
    session.reset();
    waitFor(future);
    EXPECT_THROW(future.result(), kx::DownloadError);
}

TEST(DownloadCompletion, EndsExactlyOnce) {
    const QUrl location = QUrl::fromLocalFile("/tmp/x");
    const kx::URLResponse response{QUrl("http://h/"), 200, {}, -1, {}};
    const auto error =
        std::make_exception_ptr(kx::DownloadError("lost", QNetworkReply::TimeoutError));

    struct Case {
        std::optional<QUrl> location;
        std::optional<kx::URLResponse> response;
        std::exception_ptr error;
        std::optional<QString> failure; // the expected error text, or success
    };
    // An error wins over everything else. Success needs both a location and a response; any other
    // mix fails with the generic message.
    const Case cases[] = {
        {location, response, error, "lost"}, // an error wins over a file and a response
        {location, response, nullptr, std::nullopt},
        {location, std::nullopt, nullptr, "The download ended without a file or a response."},
        {std::nullopt, response, nullptr, "The download ended without a file or a response."},
        {std::nullopt, std::nullopt, nullptr, "The download ended without a file or a response."},
    };
    for (const Case& c : cases) {
        kx::DownloadCompletion completion;
        completion(c.location, c.response, c.error);
        // Only the first call settles the future. In the first row the result stays "lost" even
        // though this call carries a full success.
        completion(location, response, nullptr); // a second end changes nothing
        const auto future = completion.future();
        ASSERT_TRUE(future.isFinished());
        if (c.failure) {
            try {
                future.result();
                ADD_FAILURE() << "no error";
            } catch (const kx::DownloadError& e) {
                EXPECT_EQ(e.localizedDescription(), *c.failure);
            }
        } else {
            ASSERT_EQ(future.resultCount(), 1);
            EXPECT_EQ(future.result().location, location);
        }
    }
}

} // namespace
