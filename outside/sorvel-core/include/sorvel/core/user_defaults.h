#pragma once

#include "foundation/observation.h"
#include "sorvel/core/required_modifier_keys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSettings;

namespace sorvel {

// A typed user-defaults key: the entry's name and the value a read answers when nothing (or nothing readable) is
// stored. The UserDefaults object it is read from is its suite.
template <typename T> struct DefaultsKey {
    QString name;
    T defaultValue;
};

// How a type is stored. A stored value that does not convert reads as absent, so the key's default applies.
template <typename T> struct DefaultsValueCoding;

template <> struct DefaultsValueCoding<bool> {
    static std::optional<bool> decode(const QVariant &value);
    static QVariant encode(bool value) { return value; }
};
template <> struct DefaultsValueCoding<int> {
    static std::optional<int> decode(const QVariant &value);
    static QVariant encode(int value) { return value; }
};
template <> struct DefaultsValueCoding<double> {
    static std::optional<double> decode(const QVariant &value);
    static QVariant encode(double value) { return value; }
};
template <> struct DefaultsValueCoding<QString> {
    static std::optional<QString> decode(const QVariant &value);
    static QVariant encode(const QString &value) { return value; }
};
template <> struct DefaultsValueCoding<QByteArray> {
    static std::optional<QByteArray> decode(const QVariant &value);
    static QVariant encode(const QByteArray &value) { return value; }
};
template <> struct DefaultsValueCoding<RequiredModifierKeys> {
    static std::optional<RequiredModifierKeys> decode(const QVariant &value);
    static QVariant encode(RequiredModifierKeys value) { return static_cast<qulonglong>(value.rawValue()); }
};
// An optional value: absent when nothing is stored; writing none removes the entry.
template <typename T> struct DefaultsValueCoding<std::optional<T>> {
    static std::optional<std::optional<T>> decode(const QVariant &value) {
        if (auto decoded = DefaultsValueCoding<T>::decode(value)) {
            return std::optional<T>(std::move(*decoded));
        }
        return std::nullopt;
    }
    static QVariant encode(const std::optional<T> &value) {
        return value ? DefaultsValueCoding<T>::encode(*value) : QVariant();
    }
};

// The user's settings store, read and written through typed keys. Every write is immediate and observers hear of
// it at once. Confined to the GUI thread.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    template <typename T> T get(const DefaultsKey<T> &key) const {
        const auto stored = storedValue(key.name);
        if (!stored.isValid()) {
            return key.defaultValue;
        }
        auto decoded = DefaultsValueCoding<T>::decode(stored);
        return decoded ? std::move(*decoded) : key.defaultValue;
    }

    template <typename T> void set(const DefaultsKey<T> &key, const T &value) {
        setValue(key.name, DefaultsValueCoding<T>::encode(value));
    }

    template <typename T> bool has(const DefaultsKey<T> &key) const { return contains(key.name); }

    template <typename T> void reset(const DefaultsKey<T> &key) { remove(key.name); }

    // Untyped access by entry name. Writing an invalid QVariant removes the entry.
    QVariant value(const QString &name) const { return storedValue(name); }
    void setValue(const QString &name, const QVariant &value);
    void remove(const QString &name);
    bool contains(const QString &name) const { return storedValue(name).isValid(); }
    // The names of every stored entry.
    QStringList names() const { return storedNames(); }

    // Writes pending changes to the backing store (no-op for stores without one). Answers false when the backing
    // store could not be written: what was set stays readable here but would be gone at the next start.
    virtual bool sync() { return true; }
    // Where the values are kept, as the user can find it (a file); empty for values kept in memory.
    virtual QString location() const { return {}; }

    // Called with the entry's name after every write or removal.
    foundation::ObservationToken observe(std::function<void(const QString &name)> observer) {
        return m_observers.observe(std::move(observer));
    }
    // From now on writes tell no observer: for the last writes while the process ends, when what observes (the
    // windows) may no longer be touched.
    void stopNotifying() { m_notifying = false; }

protected:
    virtual QVariant storedValue(const QString &name) const = 0;
    virtual QStringList storedNames() const = 0;
    virtual void writeValue(const QString &name, const QVariant &value) = 0;
    virtual void removeValue(const QString &name) = 0;

private:
    void notify(const QString &name);

    foundation::ObserverList<QString> m_observers;
    bool m_notifying = true;
};

// User defaults over QSettings: the program's own settings (native format, organisation and application "Sorvel"),
// or a file of the INI format (tests).
class SettingsUserDefaults final : public UserDefaults {
public:
    explicit SettingsUserDefaults(std::unique_ptr<QSettings> settings);
    ~SettingsUserDefaults() override;

    static std::unique_ptr<SettingsUserDefaults> standard();
    // The file standard() reads and writes.
    static QString standardPath();
    static std::unique_ptr<SettingsUserDefaults> iniFile(const QString &path);

    bool sync() override;
    QString location() const override;
    QSettings &settings() { return *m_settings; }

protected:
    QVariant storedValue(const QString &name) const override;
    QStringList storedNames() const override;
    void writeValue(const QString &name, const QVariant &value) override;
    void removeValue(const QString &name) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

// User defaults kept in memory: for tests and for the test mode of the program.
class InMemoryUserDefaults final : public UserDefaults {
public:
    InMemoryUserDefaults() = default;
    const QVariantMap &values() const { return m_values; }

protected:
    QVariant storedValue(const QString &name) const override { return m_values.value(name); }
    QStringList storedNames() const override { return m_values.keys(); }
    void writeValue(const QString &name, const QVariant &value) override { m_values.insert(name, value); }
    void removeValue(const QString &name) override { m_values.remove(name); }

private:
    QVariantMap m_values;
};

} // namespace sorvel
