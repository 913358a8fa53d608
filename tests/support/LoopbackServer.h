#pragma once

#include "HangTimeout.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>

class QTcpServer;

namespace testsupport {

// An HTTP server on 127.0.0.1 that the test starts and stops: it answers each path with a canned
// response and records every request it receives. It runs on the test's event loop.
class LoopbackServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query, as sent
        QByteArray path;
        QByteArray query;                     // without the "?", as sent (still percent-encoded)
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    struct Response {
        enum class Kind { answer, close, silent };
        Kind kind = Kind::answer;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray extraHeaders; // raw header lines, each ending in "\r\n"
        // After the headers, a body that never ends (no Content-Length, the connection stays).
        bool endless = false;
        // When above zero, the reply goes out one byte at a time, this far apart.
        std::chrono::milliseconds trickle{0};
    };
    static Response answer(int status, QByteArray body = {},
                           QByteArray contentType = "text/plain; charset=utf-8");
    // Sends the client on to `location` (a path on this server or any address).
    static Response redirect(const QByteArray& location, int status = 302);
    // Answers with `status` and then sends body bytes for as long as the client reads them.
    static Response endless(int status);
    // Answers with `status` and `body`, sent gzip-compressed ("Content-Encoding: gzip").
    static Response gzipped(int status, const QByteArray& body);
    // The same reply, one byte every `interval`.
    static Response trickled(Response response, std::chrono::milliseconds interval);
    // Closes the connection without a byte of reply.
    static Response close();
    // Reads the request and never answers.
    static Response silent();

    LoopbackServer();
    ~LoopbackServer();

    // How to answer requests for `path` (the query does not count); other paths get 404.
    void on(const QByteArray& path, Response response);
    QUrl url(const QString& pathAndQuery) const;

    const QList<Request>& requests() const { return requests_; }
    // Runs the event loop until `count` requests have come in; false on timeout.
    bool waitForRequests(qsizetype count, std::chrono::milliseconds timeout =
                                              std::chrono::milliseconds(hangTimeoutMs)) const;

private:
    std::unique_ptr<QTcpServer> server_;
    std::map<QByteArray, Response> responses_;
    QList<Request> requests_;
};

} // namespace testsupport
