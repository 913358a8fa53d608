/*
 * Serves the updater as its delegate. The constructor turns the bundle's update channel into the
 * registered include-betas default. feedURLString derives the beta feed from the release feed
 * while the choice is on.
 */
#include "UpdaterDelegate.h"

#include "KXIncludeBetas.h"

#include <platform/Foundation/Logging.h>

namespace kxupdater {

UpdaterDelegate::UpdaterDelegate(platform::Bundle bundle, platform::UserDefaults& defaults)
    : bundle_(std::move(bundle)), defaults_(defaults) {
    const platform::Value* channel =
        bundle_.objectForInfoDictionaryKey(platform::Bundle::updateChannelKey);
    if (!channel || !channel->isString())
        return;
    // The match is exact and case-sensitive, so a channel of "Betas" or "beta" registers false.
    const bool betas = channel->toString() == u"betas";
    qCInfo(platform::systemLog).noquote()
        << (betas ? "Registering KXIncludeBetas as true" : "Registering KXIncludeBetas as false");
    defaults_.registerDefaults({{includeBetaReleasesKey, betas}});
}

std::optional<QString> UpdaterDelegate::feedURLString(platform::Updater&) {
    const std::optional<QString> identifier = bundle_.bundleIdentifier();
    if (!identifier)
        return std::nullopt;
    const platform::Value* feed =
        bundle_.objectForInfoDictionaryKey(platform::Bundle::updateFeedKey);
    if (!feed || !feed->isString())
        return std::nullopt;
    if (!includeBetaReleases(defaults_))
        return std::nullopt;
    QString address = feed->toString();
    address.replace(u'/' + *identifier + QStringLiteral("/releases/"),
                    u'/' + *identifier + QStringLiteral("/betas/"));
    return address;
}

} // namespace kxupdater
