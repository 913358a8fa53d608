#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

// Takes the place of the web browser while it lives: every http and https address that the
// program asks the desktop to open is recorded here instead of being opened.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    OpenedURLs();
    ~OpenedURLs() override;
    const QList<QUrl>& urls() const { return urls_; }

public slots:
    void open(const QUrl& url);

private:
    QList<QUrl> urls_;
};

} // namespace testsupport
