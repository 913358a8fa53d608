#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Collects the log messages written while it lives: (category, type, text).
class LogCapture {
public:
    struct Line {
        QString category;
        QtMsgType type;
        QString text;
    };
    LogCapture();
    ~LogCapture();
    const QList<Line>& lines() const;
    // The texts of the lines, in order.
    QStringList texts() const;
    // Whether a line with exactly this text was written, of this type when given.
    bool contains(const QString& text) const;
    bool contains(const QString& category, QtMsgType type, const QString& text) const;

private:
    QtMessageHandler previous_;
};

} // namespace testsupport
