#pragma once

#include <platform/Foundation/Bundle.h>
#include <platform/Foundation/UserDefaults.h>
#include <platform/Updater/Updater.h>

namespace kxupdater {

// Chooses the update feed: the release feed of the information dictionary, or its beta twin
// while the user includes beta releases.
class UpdaterDelegate : public platform::Updater::Delegate {
public:
    // Registers the default of the include-betas choice from the information dictionary's
    // update channel: "betas" includes them, any other channel does not, no channel registers
    // nothing.
    explicit UpdaterDelegate(platform::Bundle bundle = platform::Bundle::main(),
                             platform::UserDefaults& defaults = platform::UserDefaults::standard());

    // None (the updater's own feed) without a bundle identifier, without a feed address in the
    // information dictionary, or while betas are not included; otherwise the feed address with
    // every "/<bundle id>/releases/" turned into "/<bundle id>/betas/".
    std::optional<QString> feedURLString(platform::Updater& updater) override;

private:
    platform::Bundle bundle_;
    platform::UserDefaults& defaults_;
};

} // namespace kxupdater
