#pragma once

#include <platform/Foundation/Binding.h>
#include <platform/Updater/Updater.h>

#include <QObject>

#include <memory>

namespace kxupdater {

// A property of the updater: how to read it and the signal of its changes; a writable one also
// how to write it.
template <class T> struct UpdaterKeyPath {
    T (platform::Updater::*get)() const;
    void (platform::Updater::*changed)();
};

template <class T> struct WritableUpdaterKeyPath {
    T (platform::Updater::*get)() const;
    void (platform::Updater::*set)(T);
    void (platform::Updater::*changed)();
};

namespace keyPaths {
using platform::Updater;
inline constexpr WritableUpdaterKeyPath<bool> automaticallyChecksForUpdates{
    &Updater::automaticallyChecksForUpdates, &Updater::setAutomaticallyChecksForUpdates,
    &Updater::automaticallyChecksForUpdatesChanged};
inline constexpr WritableUpdaterKeyPath<double> updateCheckInterval{
    &Updater::updateCheckInterval, &Updater::setUpdateCheckInterval,
    &Updater::updateCheckIntervalChanged};
inline constexpr WritableUpdaterKeyPath<bool> sendsSystemProfile{
    &Updater::sendsSystemProfile, &Updater::setSendsSystemProfile,
    &Updater::sendsSystemProfileChanged};
inline constexpr WritableUpdaterKeyPath<bool> automaticallyDownloadsUpdates{
    &Updater::automaticallyDownloadsUpdates, &Updater::setAutomaticallyDownloadsUpdates,
    &Updater::automaticallyDownloadsUpdatesChanged};
inline constexpr UpdaterKeyPath<std::optional<QDateTime>> lastUpdateCheckDate{
    &Updater::lastUpdateCheckDate, &Updater::lastUpdateCheckDateChanged};
} // namespace keyPaths

// What a view observes: one notification whenever the value it shows changes.
class UpdaterObservable : public QObject {
    Q_OBJECT
signals:
    void objectWillChange();
};

// Reads one property of the updater, and notifies at every change the updater makes to it. The
// observation lives as long as this object.
template <class T> class ObservableUpdater : public UpdaterObservable {
public:
    ObservableUpdater(platform::Updater& updater, UpdaterKeyPath<T> keyPath)
        : updater(updater), keyPath(keyPath) {
        // Delivered where the updater changed the property, without a hop to another thread.
        observation = connect(&updater, keyPath.changed, this, &UpdaterObservable::objectWillChange,
                              Qt::DirectConnection);
    }
    T value() const { return (updater.*keyPath.get)(); }

    platform::Updater& updater;
    QMetaObject::Connection observation;
    const UpdaterKeyPath<T> keyPath;
};

// Reads and writes one property of the updater. A write notifies once more after the updater's
// own notification.
template <class T> class WritableObservableUpdater : public UpdaterObservable {
public:
    WritableObservableUpdater(platform::Updater& updater, WritableUpdaterKeyPath<T> keyPath)
        : updater(updater), keyPath(keyPath) {
        observation = connect(&updater, keyPath.changed, this, &UpdaterObservable::objectWillChange,
                              Qt::DirectConnection);
    }
    T value() const { return (updater.*keyPath.get)(); }
    void setValue(T value) {
        (updater.*keyPath.set)(value);
        emit objectWillChange();
    }

    platform::Updater& updater;
    QMetaObject::Connection observation;
    const WritableUpdaterKeyPath<T> keyPath;
};

// A setting of the updater as a view holds it: nothing is cached, every read asks the updater.
template <class T> class UpdaterSetting {
public:
    UpdaterSetting(platform::Updater& updater, WritableUpdaterKeyPath<T> keyPath)
        : storage(std::make_shared<WritableObservableUpdater<T>>(updater, keyPath)) {}

    T wrappedValue() const { return storage->value(); }
    void setWrappedValue(T value) const { storage->setValue(value); }
    platform::Binding<T> projectedValue() const {
        auto held = storage;
        return platform::Binding<T>([held] { return held->value(); },
                                    [held](const T& value) { held->setValue(value); });
    }

    std::shared_ptr<WritableObservableUpdater<T>> storage;
};

// A read-only value of the updater as a view holds it.
template <class T> class UpdaterValue {
public:
    UpdaterValue(platform::Updater& updater, UpdaterKeyPath<T> keyPath)
        : storage(std::make_shared<ObservableUpdater<T>>(updater, keyPath)) {}

    T wrappedValue() const { return storage->value(); }

    std::shared_ptr<ObservableUpdater<T>> storage;
};

} // namespace kxupdater
