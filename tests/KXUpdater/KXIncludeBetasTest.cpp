/*
 * Checks KXIncludeBetas, a wrapper over the stored include-betas choice in user defaults, together
 * with its KeyObserver. A write through the wrapper, through its projected binding or straight to
 * the defaults must land in the same key and signal once on each observer signal. A missing key
 * reads as false.
 */
#include "Python.h"

#include <KXUpdater/KXIncludeBetas.h>
#include <KXUpdater/KeyObserver.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kxupdater;

TEST(KXIncludeBetas, FollowsTheStoredChoiceThroughEveryWrite) {
    platform::UserDefaults defaults(testsupport::temporaryDirectory() +
                                    QStringLiteral("/defaults.ini"));
    setIncludeBetaReleases(true, defaults);
    QObject view;
    const KXIncludeBetas includeBetas(&view, defaults);
    EXPECT_TRUE(includeBetas.wrappedValue());
    // The observer is parented to the object passed in.
    EXPECT_EQ(includeBetas.observer().parent(), &view);

    QSignalSpy willChange(&includeBetas.observer(), &KeyObserver::objectWillChange);
    QSignalSpy changed(&includeBetas.observer(), &KeyObserver::backingValueChanged);
    // Through the wrapper, its binding, and the user defaults directly.
    includeBetas.setWrappedValue(false);
    EXPECT_FALSE(includeBetas.wrappedValue());
    EXPECT_FALSE(includeBetaReleases(defaults));
    includeBetas.projectedValue().set(true);
    EXPECT_TRUE(includeBetas.projectedValue().get());
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("KXIncludeBetas")));
    setIncludeBetaReleases(false, defaults);
    EXPECT_FALSE(includeBetas.wrappedValue());
    // Three writes give one signal pair each, and the last value carried is the false from the
    // direct write.
    EXPECT_EQ(willChange.count(), 3);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().first().toBool(), false);
}

TEST(KXIncludeBetas, MissingChoiceReadsFalse) {
    platform::UserDefaults defaults(testsupport::temporaryDirectory() +
                                    QStringLiteral("/defaults.ini"));
    EXPECT_FALSE(includeBetaReleases(defaults));
    KeyObserver observer(defaults);
    // The observer's backing value reads the same stored key, so it is false too.
    EXPECT_FALSE(observer.backingValue());
}
