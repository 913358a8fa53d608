/*
 * Tests AppDelegate's Capture One watch and what launching the application adds to the colour
 * panel. The watch tests check that each assignment is announced before it takes effect, and that
 * the running applications are looked at again only when the application becomes active anew. The
 * launch test checks that the application's palette becomes the panel's only colour list and fills
 * the custom colours of QColorDialog.
 */
#include "HangTimeout.h"
#include "LogCapture.h"
#include "ScriptingTestSupport.h"
#include "WindowEvents.h"

#include <CaptureOne/CaptureOneVersion.h>
#include <app/AppDelegate.h>
#include <app/VistrelApp.h>
#include <platform/AppKit/ColorList.h>
#include <platform/AppKit/DocumentGroup.h>

#include <QColorDialog>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using captureone::CaptureOneVersion;
using testsupport::activate;
using vistrels::AppDelegate;

namespace {

TEST(AppDelegateTest, EveryAssignmentIsAnnouncedBeforeItHappens) {
    AppDelegate delegate;
    std::vector<bool> before;
    // The slot reads the value while objectWillChange is emitted, so it records the value before
    // each assignment.
    QObject::connect(&delegate, &AppDelegate::objectWillChange,
                     [&] { before.push_back(delegate.captureOneIsRunning()); });
    QSignalSpy changed(&delegate, &AppDelegate::captureOneIsRunningChanged);
    EXPECT_FALSE(delegate.captureOneIsRunning());
    delegate.setCaptureOneIsRunning(false);
    delegate.setCaptureOneIsRunning(true);
    delegate.setCaptureOneIsRunning(true);
    // These are the values before assigning false, true and true. Repeated values are announced
    // too, which gives three changes.
    EXPECT_EQ(before, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(changed.count(), 3);
}

TEST(AppDelegateTest, BecomingActiveLooksForCaptureOneAgain) {
    testsupport::ScopedRunningApplications running;
    running.setBundleIdentifiers({CaptureOneVersion(CaptureOneVersion::v22).bundleID()});
    testsupport::LogCapture log;
    AppDelegate delegate;
    // The application starts inactive, so the first activation is the first look.
    ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_FALSE(delegate.captureOneIsRunning());

    QWidget first;
    activate(&first);
    EXPECT_TRUE(delegate.captureOneIsRunning());
    EXPECT_TRUE(log.contains("Vistrels", QtInfoMsg, "Capture One is running."));

    // Capture One quits while the application stays active: nothing is watched.
    running.set({});
    QWidget second;
    activate(&second);
    EXPECT_TRUE(delegate.captureOneIsRunning());

    // Leaving the application and coming back looks again. The offscreen platform has no other
    // application to switch to, and hidden windows keep it active: the changes of state are
    // announced here as a desktop announces them.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(delegate.captureOneIsRunning());
    // Only a return to active, after inactive, looks again and finds Capture One gone.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(delegate.captureOneIsRunning());
    EXPECT_TRUE(log.contains("Vistrels", QtInfoMsg, "Capture One is not running."));
}

TEST(AppDelegateTest, LaunchingOffersTheApplicationsPaletteInTheColourPanel) {
    vistrels::VistrelApp app;
    EXPECT_TRUE(platform::ColorPanel::shared().colorLists().empty());
    app.launch({});
    ASSERT_EQ(platform::ColorPanel::shared().colorLists().size(), 1u);
    const platform::ColorList& list = platform::ColorPanel::shared().colorLists()[0];
    EXPECT_EQ(list.name(), "Vistrels");
    ASSERT_GE(list.colors().size(), 5u);
    EXPECT_EQ(list.colors()[4].first, "Red");
    EXPECT_EQ(QColorDialog::customColor(0), list.colors()[0].second);
    // Custom colour slot 4 holds the palette's fifth entry, named "Red" above.
    EXPECT_EQ(QColorDialog::customColor(4), QColor(255, 59, 48));
    app.documents().quit();
}

} // namespace
