/*
 * Keeps a QObject copy of the include-betas choice that follows the user defaults, and announces
 * each reassignment with one signal before it and one after.
 */
#include "KeyObserver.h"

#include "KXIncludeBetas.h"

namespace kxupdater {

KeyObserver::KeyObserver(QObject* parent)
    : KeyObserver(platform::UserDefaults::standard(), parent) {}

KeyObserver::KeyObserver(platform::UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults), backingValue_(includeBetaReleases(defaults)) {
    includeBetaReleasesObserver_ = defaults_.observe(
        includeBetaReleasesKey, this, [this] { setBackingValue(includeBetaReleases(defaults_)); });
    // The observation's first notification, right at registration.
    setBackingValue(includeBetaReleases(defaults_));
}

// Both signals are emitted on every call, even when the value is unchanged; backingValue already
// holds the new value when backingValueChanged fires.
void KeyObserver::setBackingValue(bool value) {
    emit objectWillChange();
    backingValue_ = value;
    emit backingValueChanged(value);
}

} // namespace kxupdater
