#pragma once

#include <QMutex>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

// Stored user settings over QSettings. A value the user stored wins over the registration
// domain, which only supplies fallbacks and is never written to disk. Every change of a key's
// value through this object, by setting, removing or registering, emits valueChanged(key).
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The application's settings (QSettings of the application's organisation and name).
    static UserDefaults& standard();
    // Settings kept in an INI file of their own.
    explicit UserDefaults(const QString& iniFilePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const { return object(key).isValid(); }

    // Typed reads; a missing value or one that does not convert reads as false, 0, 0.0 or nothing.
    bool boolValue(const QString& key) const;
    std::int64_t integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { set(key, value); }
    void setInteger(const QString& key, std::int64_t value) { set(key, qint64(value)); }
    void setDouble(const QString& key, double value) { set(key, value); }
    void setString(const QString& key, const QString& value) { set(key, value); }
    void setData(const QString& key, const QByteArray& value) { set(key, value); }
    void remove(const QString& key);

    // Adds fallbacks to the registration domain (replacing earlier ones of the same keys).
    void registerDefaults(const QVariantMap& defaults);

    // Calls `onChange` whenever the value of `key` changes, while `context` lives.
    QMetaObject::Connection observe(const QString& key, const QObject* context,
                                    std::function<void()> onChange);

signals:
    void valueChanged(const QString& key);

private:
    UserDefaults(std::unique_ptr<QSettings> settings);
    QVariant objectLocked(const QString& key) const;
    std::unique_ptr<QSettings> settings_;
    QVariantMap registered_;
    mutable QMutex mutex_;
};

} // namespace platform
