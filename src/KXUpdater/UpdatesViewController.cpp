/*
 * A standalone updates pane with one checkbox for the include-betas choice. The checkbox writes
 * the choice to the user defaults. While the pane is shown, an observation of that key re-reads
 * the choice, updates the checkbox and points the updater at the matching appcast on the release
 * feed's host. Hiding the pane drops the observation, so changes made in the meantime are picked
 * up on the next show.
 */
#include "UpdatesViewController.h"

#include "KXIncludeBetas.h"

#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Logging.h>
#include <platform/Updater/Updater.h>

#include <QCheckBox>
#include <QVBoxLayout>

namespace kxupdater {

QIcon UpdatesViewController::toolbarItemIcon() {
    return platform::systemImage(QStringLiteral("arrow.down.circle"));
}

UpdatesViewController::UpdatesViewController(QWidget* parent)
    : UpdatesViewController(platform::Updater::shared(), platform::Bundle::main(),
                            platform::UserDefaults::standard(), parent) {}

UpdatesViewController::UpdatesViewController(platform::Updater& updater,
                                             const platform::Bundle& bundle,
                                             platform::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), updater_(updater), bundle_(bundle), defaults_(defaults),
      includeBetasToggle_(new QCheckBox(tr("Include beta releases"))) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(includeBetasToggle_);
    layout->addStretch(1);
    // Set before the toggled connection, so this first state is not written back.
    includeBetasToggle_->setChecked(includeBetaReleases(defaults_));
    connect(includeBetasToggle_, &QCheckBox::toggled, this,
            [this](bool on) { setIncludeBetaReleases(on, defaults_); });
}

void UpdatesViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only one observation exists at a time, so repeated show events do not register it twice. The
    // direct call applies any change made while the pane was hidden.
    if (!includeBetaReleasesObserver) {
        includeBetaReleasesObserver = defaults_.observe(includeBetaReleasesKey, this,
                                                        [this] { includeBetaReleasesChanged(); });
        includeBetaReleasesChanged();
    }
}

void UpdatesViewController::hideEvent(QHideEvent* event) {
    disconnect(includeBetaReleasesObserver);
    includeBetaReleasesObserver = {};
    QWidget::hideEvent(event);
}

void UpdatesViewController::includeBetaReleasesChanged() {
    const bool betas = includeBetaReleases(defaults_);
    includeBetasToggle_->setChecked(betas);
    const std::optional<QString> identifier = bundle_.bundleIdentifier();
    if (!identifier)
        return;
    // The maker's update host is the host of the release feed.
    const platform::Value* feed =
        bundle_.objectForInfoDictionaryKey(platform::Bundle::updateFeedKey);
    // A missing, non-string or host-less feed leaves the checkbox updated but the feed unchanged.
    const QString host = feed && feed->isString() ? QUrl(feed->toString()).host() : QString();
    if (host.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(
        QStringLiteral("/applications/%1/%2/appcast.xml")
            .arg(*identifier, betas ? QStringLiteral("betas") : QStringLiteral("releases")));
    qCInfo(platform::systemLog).noquote() << "Setting the update feed to" << url.toString();
    updater_.setFeedURL(url);
}

} // namespace kxupdater
