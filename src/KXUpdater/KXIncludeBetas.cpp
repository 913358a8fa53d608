#include "KXIncludeBetas.h"

#include "IncludeBetaReleases.h"
#include "KeyObserver.h"

namespace kxupdater {

KXIncludeBetas::KXIncludeBetas(QObject* owner, platform::UserDefaults& defaults)
    : observer_(new KeyObserver(defaults, owner)), defaults_(&defaults) {}

bool KXIncludeBetas::wrappedValue() const {
    return observer_->backingValue();
}

void KXIncludeBetas::setWrappedValue(bool value) const {
    setIncludeBetaReleases(value, *defaults_);
}

platform::Binding<bool> KXIncludeBetas::projectedValue() const {
    const KXIncludeBetas self = *this;
    return platform::Binding<bool>([self] { return self.wrappedValue(); },
                                   [self](const bool& value) { self.setWrappedValue(value); });
}

} // namespace kxupdater
