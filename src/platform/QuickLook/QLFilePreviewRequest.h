#pragma once

#include <QUrl>

#include <utility>

namespace platform {

// A request for the preview of one file.
class QLFilePreviewRequest {
public:
    explicit QLFilePreviewRequest(QUrl fileURL) : fileURL_(std::move(fileURL)) {}

    const QUrl& fileURL() const { return fileURL_; }

private:
    QUrl fileURL_;
};

} // namespace platform
