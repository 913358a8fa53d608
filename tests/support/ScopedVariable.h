/*
 * Saves the variable's prior value, or the fact that it was unset, then sets or removes it, and
 * restores that prior state on destruction. Copying is deleted so the restore happens only once.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace testsupport {

// Sets an environment variable (or removes it) while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QString>& value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt) {
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name's storage must outlive the object.
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace testsupport
