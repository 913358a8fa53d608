/*
 * Gives a view the include-betas choice. Reads come from a KeyObserver parented to the owner.
 * Writes go straight to the user defaults, and the observer picks them up through its key
 * observation.
 */
#include "KXIncludeBetas.h"

#include "KeyObserver.h"

namespace kxupdater {

bool includeBetaReleases(const platform::UserDefaults& defaults) {
    return defaults.boolValue(includeBetaReleasesKey);
}

void setIncludeBetaReleases(bool value, platform::UserDefaults& defaults) {
    defaults.setBool(includeBetaReleasesKey, value);
}

KXIncludeBetas::KXIncludeBetas(QObject* owner, platform::UserDefaults& defaults)
    : observer_(new KeyObserver(defaults, owner)), defaults_(&defaults) {}

bool KXIncludeBetas::wrappedValue() const {
    return observer_->backingValue();
}

void KXIncludeBetas::setWrappedValue(bool value) const {
    setIncludeBetaReleases(value, *defaults_);
}

platform::Binding<bool> KXIncludeBetas::projectedValue() const {
    // Only the two pointers are copied, so the binding reads and writes through the same observer
    // and defaults as this object.
    const KXIncludeBetas self = *this;
    return platform::Binding<bool>([self] { return self.wrappedValue(); },
                                   [self](const bool& value) { self.setWrappedValue(value); });
}

} // namespace kxupdater
