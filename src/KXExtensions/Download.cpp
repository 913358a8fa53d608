/*
 * Downloads a URL into a temporary file and reports the end through a promise that is settled
 * once. downloadFile shares one Transfer (the completion, the file and any write failure) among
 * three reply handlers. readyRead streams data into the file, finished closes the file and settles
 * the future, and destroyed settles it as cancelled if nothing did so first. DownloadCompletion
 * keeps its promise in a shared State, so every copy of it settles the same future.
 */
#include "Download.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPromise>
#include <QTemporaryFile>

namespace kx {

struct DownloadCompletion::State {
    QPromise<DownloadedFile> promise;
    bool finished = false;
};

DownloadCompletion::DownloadCompletion() : state_(std::make_shared<State>()) {
    // The promise is started here, so the future reports that it is running until the completion
    // settles it.
    state_->promise.start();
}

QFuture<DownloadedFile> DownloadCompletion::future() const {
    return state_->promise.future();
}

bool DownloadCompletion::isFinished() const {
    return state_->finished;
}

void DownloadCompletion::operator()(const std::optional<QUrl>& location,
                                    const std::optional<URLResponse>& response,
                                    const std::exception_ptr& error) const {
    if (state_->finished)
        return;
    // The flag is set before settling, so a second call returns at the check above.
    state_->finished = true;
    if (error) {
        state_->promise.setException(error);
    } else if (location && response) {
        state_->promise.addResult(DownloadedFile{*location, *response});
    } else {
        state_->promise.setException(std::make_exception_ptr(
            DownloadError(QStringLiteral("The download ended without a file or a response."))));
    }
    // finish() after the result or the exception wakes anything waiting on the future.
    state_->promise.finish();
}

namespace {

URLResponse responseOf(const QNetworkReply& reply) {
    URLResponse response;
    response.url = reply.url();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        response.statusCode = status.toInt();
    // Only the media type is kept: "text/html; charset=utf-8" becomes "text/html".
    response.mimeType =
        reply.header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        response.expectedContentLength = length.toLongLong();
    response.headers = reply.rawHeaderPairs();
    return response;
}

// Qt reports HTTP error statuses as errors of these two ranges; a download takes them as
// answers.
bool isStatusError(const QNetworkReply& reply) {
    // A 404 arrives as ContentNotFoundError and a 500 as InternalServerError. Both count as
    // answers only when an HTTP status is present, so other errors in these ranges stay failures.
    const int code = reply.error();
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
           ((code >= 201 && code <= 299) || (code >= 401 && code <= 499));
}

struct Transfer {
    DownloadCompletion completion;
    // QTemporaryFile replaces XXXXXX with a unique suffix.
    QTemporaryFile file{QDir::tempPath() + QStringLiteral("/download-XXXXXX.tmp")};
    std::optional<QString> writeFailure;
};

} // namespace

QFuture<DownloadedFile> downloadFile(QNetworkAccessManager& session, const QUrl& url) {
    auto transfer = std::make_shared<Transfer>();
    QFuture<DownloadedFile> future = transfer->completion.future();
    // Automatic removal is off because the file must outlive the Transfer for the caller; failed
    // downloads remove it explicitly below.
    transfer->file.setAutoRemove(false);
    if (!transfer->file.open()) {
        transfer->completion(std::nullopt, std::nullopt,
                             std::make_exception_ptr(DownloadError(
                                 QStringLiteral("The downloaded file couldn’t be created: %1")
                                     .arg(transfer->file.errorString()))));
        return future;
    }

    QNetworkReply* reply = session.get(QNetworkRequest(url));
    // Capturing the shared Transfer keeps it alive for as long as any handler of this reply
    // exists.
    auto takeData = [transfer, reply] {
        const QByteArray data = reply->readAll();
        // After the first short write nothing more is written. abort() makes the reply finish, and
        // there the recorded failure takes precedence over the reply's cancellation error.
        if (!transfer->writeFailure && transfer->file.write(data) != data.size()) {
            transfer->writeFailure = transfer->file.errorString();
            reply->abort();
        }
    };
    // With the reply as the context, these handlers are dropped when the reply is deleted.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, takeData);
    QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply, takeData] {
        // Drains any data that arrived after the last readyRead, before the file is closed.
        takeData();
        transfer->file.close();
        const QUrl location = QUrl::fromLocalFile(transfer->file.fileName());
        std::exception_ptr error;
        if (transfer->writeFailure)
            error = std::make_exception_ptr(
                DownloadError(QStringLiteral("The downloaded file couldn’t be written: %1")
                                  .arg(*transfer->writeFailure)));
        else if (reply->error() != QNetworkReply::NoError && !isStatusError(*reply))
            error = std::make_exception_ptr(DownloadError(reply->errorString(), reply->error()));
        if (error)
            transfer->file.remove(); // nobody receives a failed download's file
        // The location is passed even on error; the completion ignores it when an error is
        // present.
        transfer->completion(location, responseOf(*reply), error);
        // The later destroyed signal finds the completion already settled, so the kept file is not
        // removed.
        reply->deleteLater();
    });
    // A reply deleted unfinished (its session went away) still ends the download.
    QObject::connect(reply, &QObject::destroyed, [transfer] {
        // After a normal finish the future is already settled, so this handler does nothing and
        // the caller's file stays.
        if (transfer->completion.isFinished())
            return;
        transfer->file.remove();
        transfer->completion(
            std::nullopt, std::nullopt,
            std::make_exception_ptr(DownloadError(QStringLiteral("The download was cancelled."),
                                                  QNetworkReply::OperationCanceledError)));
    });
    return future;
}

} // namespace kx
