/*
 * Reads and writes the include-betas choice as a boolean under its key in the given user defaults.
 */
#include "IncludeBetaReleases.h"

namespace kxupdater {

bool includeBetaReleases(const platform::UserDefaults& defaults) {
    return defaults.boolValue(includeBetaReleasesKey);
}

void setIncludeBetaReleases(bool value, platform::UserDefaults& defaults) {
    defaults.setBool(includeBetaReleasesKey, value);
}

} // namespace kxupdater
