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
    };
    static Response answer(int status, QByteArray body = {},
                           QByteArray contentType = "text/plain; charset=utf-8");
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
