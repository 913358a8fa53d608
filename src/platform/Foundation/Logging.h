#pragma once

#include <QLoggingCategory>

namespace platform {

// The document's log: subsystem "Vistrels", category "ViewModel".
Q_DECLARE_LOGGING_CATEGORY(viewModelLog)
// Plain system log lines of the application.
Q_DECLARE_LOGGING_CATEGORY(systemLog)

} // namespace platform
