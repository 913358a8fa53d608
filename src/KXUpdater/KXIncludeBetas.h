#pragma once

#include <platform/Foundation/Binding.h>
#include <platform/Foundation/UserDefaults.h>

#include <QString>

class QObject;

namespace kxupdater {

class KeyObserver;

// The user's choice of the beta channel, stored in the user defaults under "KXIncludeBetas";
// a missing value reads as false.
inline const QString includeBetaReleasesKey = QStringLiteral("KXIncludeBetas");
bool includeBetaReleases(
    const platform::UserDefaults& defaults = platform::UserDefaults::standard());
// Stores the choice; observers of the key hear of it.
void setIncludeBetaReleases(bool value,
                            platform::UserDefaults& defaults = platform::UserDefaults::standard());

// The include-betas choice as a view shows and sets it: reading gives the observer's value,
// writing stores the choice in the user defaults (and the observer follows).
class KXIncludeBetas {
public:
    // The observer is made once, owned by `owner` (the view), and lives as long as it.
    explicit KXIncludeBetas(QObject* owner,
                            platform::UserDefaults& defaults = platform::UserDefaults::standard());

    KeyObserver& observer() const { return *observer_; }
    bool wrappedValue() const;
    void setWrappedValue(bool value) const;
    platform::Binding<bool> projectedValue() const;

private:
    KeyObserver* observer_;
    platform::UserDefaults* defaults_;
};

} // namespace kxupdater
