/*
 * Installs a process-wide Qt message handler for as long as a LogCapture lives, appending every
 * message to one static list that the query methods scan; the destructor restores the earlier
 * handler and clears the filter rules.
 */
#include "LogCapture.h"

#include <QLoggingCategory>

namespace testsupport {

namespace {
QList<LogCapture::Line>& captured() {
    static QList<LogCapture::Line> lines;
    return lines;
}
void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A message without a category is recorded with an empty category name.
    captured().append({QString::fromUtf8(context.category ? context.category : ""), type, text});
}
} // namespace

LogCapture::LogCapture() {
    // The list is shared by every instance, so a new capture discards lines left by an earlier
    // one.
    captured().clear();
    // Debug and info lines of our categories are written only when enabled.
    QLoggingCategory::setFilterRules(QStringLiteral("Vistrels*=true"));
    previous_ = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
}

const QList<LogCapture::Line>& LogCapture::lines() const {
    return captured();
}

QStringList LogCapture::texts() const {
    QStringList texts;
    for (const Line& line : captured())
        texts << line.text;
    return texts;
}

bool LogCapture::contains(const QString& text) const {
    for (const Line& line : captured())
        if (line.text == text)
            return true;
    return false;
}

bool LogCapture::contains(const QString& category, QtMsgType type, const QString& text) const {
    for (const Line& line : captured())
        if (line.category == category && line.type == type && line.text == text)
            return true;
    return false;
}

} // namespace testsupport
