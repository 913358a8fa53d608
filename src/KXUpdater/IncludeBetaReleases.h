#pragma once

#include <platform/Foundation/UserDefaults.h>

#include <QString>

namespace kxupdater {

// The user's choice of the beta channel, stored in the user defaults under "KXIncludeBetas";
// a missing value reads as false.
inline const QString includeBetaReleasesKey = QStringLiteral("KXIncludeBetas");

bool includeBetaReleases(
    const platform::UserDefaults& defaults = platform::UserDefaults::standard());
// Stores the choice; observers of the key hear of it.
void setIncludeBetaReleases(bool value,
                            platform::UserDefaults& defaults = platform::UserDefaults::standard());

} // namespace kxupdater
