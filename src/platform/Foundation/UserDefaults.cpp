/*
 * Keeps user settings in a QSettings store plus an in-memory map of registered fallbacks, both
 * guarded by one mutex. Reads go through object, which prefers the stored value and then the
 * registered one; the typed readers convert that result and fall back to false, 0 or nothing.
 * Writes and removals sync the store at once and, after releasing the lock, emit valueChanged,
 * which observe filters by key before calling back.
 */
#include "UserDefaults.h"

#include <QSettings>

namespace platform {

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

UserDefaults::UserDefaults(const QString& iniFilePath, QObject* parent)
    : QObject(parent), settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    // Made on first call and never deleted, so it stays usable by code that reads settings while
    // the program exits.
    static UserDefaults* defaults = new UserDefaults(std::make_unique<QSettings>());
    return *defaults;
}

// Must be called with mutex_ held; registerDefaults uses it to compare a key's value before and
// after registering, which it could not do through object without locking the non-recursive mutex
// twice.
QVariant UserDefaults::objectLocked(const QString& key) const {
    QVariant stored = settings_->value(key);
    if (stored.isValid())
        return stored;
    return registered_.value(key);
}

QVariant UserDefaults::object(const QString& key) const {
    const QMutexLocker lock(&mutex_);
    return objectLocked(key);
}

bool UserDefaults::boolValue(const QString& key) const {
    const QVariant v = object(key);
    // For example " Yes " and "2" read as true, while "0.0" and "abc" read as false, because text
    // that is neither word must parse as a nonzero number.
    if (v.typeId() == QMetaType::QString) {
        // Text written to the settings file reads back as text.
        const QString text = v.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    return v.canConvert<bool>() && v.toBool();
}

std::int64_t UserDefaults::integer(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const qlonglong whole = v.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = v.toDouble(&ok);
    // The bounds keep the cast within the signed 64-bit range; text "1.5" fails the whole-number
    // read and gives 1, while 1e19 gives 0.
    if (ok && number >= -9.2e18 && number <= 9.2e18)
        return std::int64_t(number);
    return 0;
}

double UserDefaults::doubleValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const double number = v.toDouble(&ok);
    return ok ? number : 0.0;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant v = object(key);
    // Only text and numbers read as strings; a bool or a byte array gives nothing rather than its
    // text form.
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

void UserDefaults::set(const QString& key, const QVariant& value) {
    // An invalid QVariant means removal, so set(key, QVariant()) emits only when a value was
    // stored.
    if (!value.isValid()) {
        remove(key);
        return;
    }
    {
        const QMutexLocker lock(&mutex_);
        settings_->setValue(key, value);
        settings_->sync();
    }
    // Emitted after the lock is released, so a slot called directly that reads this object does
    // not block on mutex_.
    emit valueChanged(key);
}

void UserDefaults::remove(const QString& key) {
    {
        const QMutexLocker lock(&mutex_);
        // Only the stored value counts here; a key that exists only as a registered fallback is
        // left in place and emits nothing.
        if (!settings_->contains(key))
            return;
        settings_->remove(key);
        settings_->sync();
    }
    emit valueChanged(key);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    QStringList changed;
    {
        const QMutexLocker lock(&mutex_);
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            const QVariant before = objectLocked(it.key());
            registered_.insert(it.key(), it.value());
            // A key whose effective value stays the same, because a stored value hides the
            // fallback or the new fallback equals the old, emits nothing.
            if (objectLocked(it.key()) != before)
                changed << it.key();
        }
    }
    for (const QString& key : changed)
        emit valueChanged(key);
}

QMetaObject::Connection UserDefaults::observe(const QString& key, const QObject* context,
                                              std::function<void()> onChange) {
    // The lambda owns copies of the key and the callback; tying the connection to context ends it
    // when context is destroyed, and the callback runs in context's thread.
    return connect(this, &UserDefaults::valueChanged, context,
                   [key, onChange = std::move(onChange)](const QString& changedKey) {
                       if (changedKey == key)
                           onChange();
                   });
}

} // namespace platform
