#pragma once

#include <platform/Foundation/Binding.h>
#include <platform/Updater/Updater.h>

#include <QObject>

#include <memory>

namespace kxupdater {

// A property of the updater: how to read it and the signal of its changes.
template <class T> struct UpdaterKeyPath {
    T (platform::Updater::*get)() const;
    void (platform::Updater::*changed)();
};

// A setting of the updater: a property and how to write it. Only these make an UpdaterSetting.
template <class T> struct WritableUpdaterKeyPath {
    UpdaterKeyPath<T> property;
    void (platform::Updater::*set)(T);
};

namespace keyPaths {
using platform::Updater;
inline constexpr WritableUpdaterKeyPath<bool> automaticallyChecksForUpdates{
    {&Updater::automaticallyChecksForUpdates, &Updater::automaticallyChecksForUpdatesChanged},
    &Updater::setAutomaticallyChecksForUpdates};
inline constexpr WritableUpdaterKeyPath<double> updateCheckInterval{
    {&Updater::updateCheckInterval, &Updater::updateCheckIntervalChanged},
    &Updater::setUpdateCheckInterval};
inline constexpr WritableUpdaterKeyPath<bool> sendsSystemProfile{
    {&Updater::sendsSystemProfile, &Updater::sendsSystemProfileChanged},
    &Updater::setSendsSystemProfile};
inline constexpr WritableUpdaterKeyPath<bool> automaticallyDownloadsUpdates{
    {&Updater::automaticallyDownloadsUpdates, &Updater::automaticallyDownloadsUpdatesChanged},
    &Updater::setAutomaticallyDownloadsUpdates};
inline constexpr UpdaterKeyPath<std::optional<QDateTime>> lastUpdateCheckDate{
    &Updater::lastUpdateCheckDate, &Updater::lastUpdateCheckDateChanged};
} // namespace keyPaths

// What a view observes: one notification whenever the value it shows changes.
class UpdaterObservable : public QObject {
    Q_OBJECT
signals:
    void objectWillChange();
};

// One property of the updater, read afresh at every call, with a notification at every change
// the updater makes to it (delivered where the change happened, without a hop to another
// thread). A write through it notifies once more after the updater's own notification. The
// observation lives as long as this object.
template <class T> class ObservableUpdater : public UpdaterObservable {
public:
    // `set` is given for a setting only; a read-only value is never written.
    ObservableUpdater(platform::Updater& updater, UpdaterKeyPath<T> keyPath,
                      void (platform::Updater::*set)(T) = nullptr)
        : updater(updater), keyPath(keyPath), set(set) {
        observation = connect(&updater, keyPath.changed, this, &UpdaterObservable::objectWillChange,
                              Qt::DirectConnection);
    }
    T value() const { return (updater.*keyPath.get)(); }
    void setValue(T value) {
        (updater.*set)(value);
        emit objectWillChange();
    }

    platform::Updater& updater;
    QMetaObject::Connection observation;
    const UpdaterKeyPath<T> keyPath;
    void (platform::Updater::*const set)(T);
};

// A setting of the updater as a view holds it: nothing is cached, every read asks the updater.
template <class T> class UpdaterSetting {
public:
    UpdaterSetting(platform::Updater& updater, WritableUpdaterKeyPath<T> keyPath)
        : storage(std::make_shared<ObservableUpdater<T>>(updater, keyPath.property, keyPath.set)) {}

    T wrappedValue() const { return storage->value(); }
    void setWrappedValue(T value) const { storage->setValue(value); }
    platform::Binding<T> projectedValue() const {
        auto held = storage;
        return platform::Binding<T>([held] { return held->value(); },
                                    [held](const T& value) { held->setValue(value); });
    }

    std::shared_ptr<ObservableUpdater<T>> storage;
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
