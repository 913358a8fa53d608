#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kxupdater {

// Long date and short time in the user's language, with relative words for the days next to
// today: "Today at 15:42", "Yesterday at 09:05", "Sunday, 3 March 2024 at 18:00".
class DateFormatter {
public:
    QString string(const QDateTime& date,
                   const QDateTime& now = QDateTime::currentDateTime()) const;

    QLocale locale;
};

} // namespace kxupdater
