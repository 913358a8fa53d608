#pragma once

#include <platform/Foundation/Error.h>

#include <QFuture>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kx {

// What the server answered: the final address, the HTTP status (none for other schemes), the
// content type and length and the raw headers.
struct URLResponse {
    QUrl url;
    std::optional<int> statusCode;
    QString mimeType;
    qint64 expectedContentLength = -1;
    QList<QNetworkReply::RawHeaderPair> headers;
};

// A finished download: the downloaded file (a temporary file that stays until the caller
// moves or removes it) and the response.
struct DownloadedFile {
    QUrl location;
    URLResponse response;
};

// A download that failed: the network's error, a file that could not be written, or an end
// without a file or a response.
class DownloadError : public platform::Error {
public:
    DownloadError(QString description, std::optional<QNetworkReply::NetworkError> code = {})
        : description_(std::move(description)), code_(code) {}
    std::optional<QString> errorDescription() const override { return description_; }
    // The network error, when the network reported one.
    std::optional<QNetworkReply::NetworkError> networkError() const { return code_; }

private:
    QString description_;
    std::optional<QNetworkReply::NetworkError> code_;
};

// The one end of a download. The first call settles the future; later calls change nothing.
// An error wins over a location and a response; without an error both must be present, else
// the download fails with DownloadError.
class DownloadCompletion {
public:
    DownloadCompletion();
    QFuture<DownloadedFile> future() const;
    bool isFinished() const;
    void operator()(const std::optional<QUrl>& location, const std::optional<URLResponse>& response,
                    const std::exception_ptr& error) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Downloads the resource at the URL into a new temporary file. The future gives the file's
// location and the response, or fails with DownloadError; it ends exactly once, also when the
// session goes away first. An HTTP error status is a response, not a failure. The session's
// thread must run its event loop.
QFuture<DownloadedFile> downloadFile(QNetworkAccessManager& session, const QUrl& url);

} // namespace kx
