#pragma once

#include <QObject>

namespace platform {
class UserDefaults;
}

namespace kxupdater {

// Follows the include-betas user default: `backingValue` is the stored choice, read again at
// every change of the key, the observer's own writes included.
class KeyObserver : public QObject {
    Q_OBJECT
public:
    explicit KeyObserver(platform::UserDefaults& defaults, QObject* parent = nullptr);
    explicit KeyObserver(QObject* parent = nullptr);

    bool backingValue() const { return backingValue_; }

signals:
    // Before every assignment of backingValue, and its new value after it.
    void objectWillChange();
    void backingValueChanged(bool value);

private:
    void setBackingValue(bool value);

    platform::UserDefaults& defaults_;
    bool backingValue_ = false;
    QMetaObject::Connection includeBetaReleasesObserver_;
};

} // namespace kxupdater
