/*
 * One test builds an UpdatesViewController over a bundle with a remote feed URL and checks the
 * pane's identifier, title and icon. It then shows that the controller sets the updater's feed
 * from the include-betas choice only while shown: toggling while visible moves the feed between
 * the releases and betas paths, changing the stored default while hidden leaves the feed as it
 * was, and showing again applies the current choice.
 */
#include "InfoPlist.h"
#include "Python.h"

#include <KXUpdater/KXIncludeBetas.h>
#include <KXUpdater/UpdatesViewController.h>
#include <platform/Updater/Updater.h>

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace kxupdater;
using testsupport::plistString;

TEST(UpdatesViewController, SetsTheFeedWhileOnScreen) {
    const platform::Bundle bundle = *platform::Bundle::open(testsupport::bundleWithInfo({
        {"CFBundleIdentifier", plistString("com.quillon.vistrels")},
        {"SUFeedURL", plistString("https://updates.quillon.example/x/appcast.xml")},
    }));
    platform::UserDefaults defaults(testsupport::temporaryDirectory() +
                                    QStringLiteral("/defaults.ini"));
    platform::Updater updater(defaults, bundle);
    UpdatesViewController controller(updater, bundle, defaults);
    EXPECT_EQ(UpdatesViewController::preferencePaneIdentifier, QStringLiteral("updates"));
    EXPECT_EQ(UpdatesViewController::preferencePaneTitle, QStringLiteral("Updates"));
    EXPECT_FALSE(UpdatesViewController::toolbarItemIcon().isNull());

    // The expected feeds sit under applications/ plus the bundle identifier on the SUFeedURL host,
    // not under the bundle's own /x/ path.
    const QString base = QStringLiteral("https://updates.quillon.example/applications/"
                                        "com.quillon.vistrels/");
    controller.show();
    EXPECT_EQ(updater.feedURL(), QUrl(base + "releases/appcast.xml"));
    controller.includeBetasToggle()->click();
    EXPECT_TRUE(includeBetaReleases(defaults));
    EXPECT_EQ(updater.feedURL(), QUrl(base + "betas/appcast.xml"));

    // Off screen it no longer follows the choice.
    controller.hide();
    // Writing the default directly, not through the toggle, shows the hidden controller no longer
    // reacts to the stored choice.
    setIncludeBetaReleases(false, defaults);
    EXPECT_EQ(updater.feedURL(), QUrl(base + "betas/appcast.xml"));
    controller.show();
    // Showing again reads the stored false and returns the feed to the releases path.
    EXPECT_EQ(updater.feedURL(), QUrl(base + "releases/appcast.xml"));
}
