#include "LoopbackServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <stdexcept>

namespace testsupport {

namespace {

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

} // namespace

LoopbackServer::Response LoopbackServer::answer(int status, QByteArray body,
                                                QByteArray contentType) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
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
    if (!server_->listen(QHostAddress::LocalHost))
        throw std::runtime_error("the loopback server cannot listen");
    QObject::connect(server_.get(), &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                buffer->clear();
                Request request;
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                const qsizetype question = request.target.indexOf('?');
                request.path = question < 0 ? request.target : request.target.left(question);
                request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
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
                    socket->write(
                        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                        reasonPhrase(response.status) +
                        "\r\nContent-Type: " + response.contentType +
                        "\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n" +
                        response.extraHeaders + "Connection: close\r\n\r\n" + response.body);
                    socket->disconnectFromHost();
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
    responses_[path] = std::move(response);
}

QUrl LoopbackServer::url(const QString& pathAndQuery) const {
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(pathAndQuery));
}

bool LoopbackServer::waitForRequests(qsizetype count, std::chrono::milliseconds timeout) const {
    return QTest::qWaitFor([&] { return requests_.size() >= count; }, int(timeout.count()));
}

} // namespace testsupport
