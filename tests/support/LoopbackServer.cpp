/*
 * Serves canned HTTP replies on the loopback interface. The static builders fill in a Response,
 * on() stores it per path, and the connection handler parses each request head, records it in
 * requests_ and picks the reply by path without the query. send then writes that reply at once, a
 * byte per timer tick, or as an endless stream. All of it runs on the thread's event loop, which
 * waitForRequests spins.
 */
#include "LoopbackServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <zlib.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Codes not listed here, such as 201, get the placeholder phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 299:
        return "Custom Success";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Writes the reply: at once, or a byte at a time; an endless body keeps coming until the client
// goes away.
void send(QTcpSocket& socket, const LoopbackServer::Response& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nContent-Type: " + response.contentType +
                      "\r\n";
    // Without a length the client finds the end of the body only when the connection closes.
    if (!response.endless)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += response.extraHeaders + "Connection: close\r\n\r\n";
    const bool endless = response.endless;
    if (response.trickle.count() > 0) {
        // Head and body go into one shared buffer owned by the timer's lambda, so the bytes
        // outlive this call; even the head is sent a byte at a time.
        auto rest = std::make_shared<QByteArray>(head + response.body);
        // Parented to the socket, so the timer goes away when the socket is deleted.
        auto* timer = new QTimer(&socket);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, rest, endless] {
            if (!rest->isEmpty()) {
                socket.write(rest->left(1));
                rest->remove(0, 1);
            } else if (endless) {
                socket.write("x");
            } else {
                timer->stop();
                socket.disconnectFromHost();
            }
        });
        timer->start(response.trickle);
        return;
    }
    socket.write(head + response.body);
    if (!endless) {
        socket.disconnectFromHost();
        return;
    }
    // Tops the write queue up with 64 KiB chunks until at least 256 KiB wait; run again on each
    // bytesWritten, it sends only as fast as the client reads and stops once the socket is no
    // longer connected.
    auto more = [&socket] {
        const QByteArray chunk(64 * 1024, 'x');
        while (socket.state() == QAbstractSocket::ConnectedState &&
               socket.bytesToWrite() < 4 * chunk.size())
            socket.write(chunk);
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
    more();
}

} // namespace

LoopbackServer::Response LoopbackServer::answer(int status, QByteArray body,
                                                QByteArray contentType) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

LoopbackServer::Response LoopbackServer::redirect(const QByteArray& location, int status) {
    Response response = answer(status);
    response.extraHeaders = "Location: " + location + "\r\n";
    return response;
}

LoopbackServer::Response LoopbackServer::endless(int status) {
    Response response = answer(status);
    response.endless = true;
    return response;
}

LoopbackServer::Response LoopbackServer::gzipped(int status, const QByteArray& body) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib cannot compress");
    // deflateBound gives the largest possible output, so a single Z_FINISH call can complete the
    // stream; the buffer is then cut to what was written.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(body.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib cannot compress");
    Response response = answer(status, packed);
    response.extraHeaders = "Content-Encoding: gzip\r\n";
    return response;
}

LoopbackServer::Response LoopbackServer::trickled(Response response,
                                                  std::chrono::milliseconds interval) {
    response.trickle = interval;
    return response;
}

LoopbackServer::Response LoopbackServer::close() {
    Response response;
    response.kind = Response::Kind::close;
    return response;
}

LoopbackServer::Response LoopbackServer::silent() {
    Response response;
    response.kind = Response::Kind::silent;
    return response;
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<QTcpServer>()) {
    // Listens on a free port chosen by the system; url() reads it back.
    if (!server_->listen(QHostAddress::LocalHost))
        throw std::runtime_error("the loopback server cannot listen");
    QObject::connect(server_.get(), &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // One buffer per connection, since a request head may arrive over several readyRead
            // calls.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // Waits for the blank line ending the head; any request body is discarded with the
                // buffer.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Lines split on LF keep their CR, which the trimmed() calls below remove.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                buffer->clear();
                Request request;
                // For "GET /a?b=1 HTTP/1.1" the method is GET, the target /a?b=1, the path /a and
                // the query b=1.
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                const qsizetype question = request.target.indexOf('?');
                request.path = question < 0 ? request.target : request.target.left(question);
                request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    // A line with no colon or a leading colon is skipped; a repeated header name
                    // keeps its last value.
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                               lines[i].mid(colon + 1).trimmed());
                }
                requests_ << request;

                const auto found = responses_.find(request.path);
                const Response response =
                    found == responses_.end() ? answer(404, "no such page") : found->second;
                switch (response.kind) {
                case Response::Kind::silent:
                    return;
                case Response::Kind::close:
                    socket->abort();
                    socket->deleteLater();
                    return;
                case Response::Kind::answer:
                    send(*socket, response);
                    return;
                }
            });
        }
    });
}

LoopbackServer::~LoopbackServer() {
    // The sockets go with the server, before the responses and requests they refer to.
    server_.reset();
}

void LoopbackServer::on(const QByteArray& path, Response response) {
    // A second call for the same path replaces the first.
    responses_[path] = std::move(response);
}

QUrl LoopbackServer::url(const QString& pathAndQuery) const {
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(pathAndQuery));
}

bool LoopbackServer::waitForRequests(qsizetype count, std::chrono::milliseconds timeout) const {
    // qWaitFor processes events between checks, which lets the server's handlers record the
    // awaited requests.
    return QTest::qWaitFor([&] { return requests_.size() >= count; }, int(timeout.count()));
}

} // namespace testsupport
