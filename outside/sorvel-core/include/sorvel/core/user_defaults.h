#pragma once

#include "foundation/observation.h"
#include "sorvel/core/required_modifier_keys.h"
#include "sorvel/core/storage_bounds.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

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
    // Why the last sync() failed, in words for the user; empty after one that went through.
    virtual QString syncFailure() const { return {}; }
    // Where the values are kept, as the user can find it (a file); empty for values kept in memory.
    virtual QString location() const { return {}; }
    // Where a whole copy of the file the values were read from was kept aside at start-up (it was damaged, or larger
    // than the program writes): whatever the values leave out of that file is there. Empty when none was kept.
    virtual QString keptCopy() const { return {}; }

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

// User defaults kept in a settings file of the INI form, as QSettings reads it: the program's own settings (where
// QSettings keeps those of organisation and application "Sorvel"), or any file (tests).
//
// The file is read once, by QSettings' own reader, and written whole by sync() in the same form (see
// encodeSettingsFile()), so that the program never writes a file it would refuse to read: every text is escaped
// where QSettings would leave a control character in the file, and a file larger than the read bound is never
// written (the file on disk stays as it was, and syncFailure() says why). A file that another program changed since
// it was read is read again before it is written, and only the names set or removed here replace what it holds.
class SettingsUserDefaults final : public UserDefaults {
public:
    explicit SettingsUserDefaults(QString path, qint64 readBound = StorageBounds().settingsFileReadBound());
    ~SettingsUserDefaults() override;
    SettingsUserDefaults(const SettingsUserDefaults &) = delete;
    SettingsUserDefaults &operator=(const SettingsUserDefaults &) = delete;

    // The program's settings, at standardPath(), over the system-wide ones QSettings would fall back on.
    static std::unique_ptr<SettingsUserDefaults> standard();
    // The file standard() reads and writes.
    static QString standardPath();
    static std::unique_ptr<SettingsUserDefaults> iniFile(const QString &path,
                                                         qint64 readBound = StorageBounds().settingsFileReadBound());

    bool sync() override;
    QString syncFailure() const override { return m_failure; }
    QString location() const override { return m_path; }
    QString keptCopy() const override { return m_keptCopy; }
    // A whole copy of the file that was read was kept at `copy` (it was damaged, or larger than the program writes):
    // what it held that the program does not write is there, and the next sync() writes the file whole even when
    // nothing changed.
    void setKeptCopy(const QString &copy);

protected:
    QVariant storedValue(const QString &name) const override;
    QStringList storedNames() const override;
    void writeValue(const QString &name, const QVariant &value) override;
    void removeValue(const QString &name) override;

private:
    // The file as it was last read or written, to tell when another program wrote it.
    struct FileStamp {
        qint64 size = -1;
        qint64 modifiedNanoseconds = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &path);
    static QVariantMap readFile(const QString &path);
    void readFallbacks();
    void takeChangesFromDisk();

    QString m_path;
    qint64 m_readBound;
    // What the file holds, with the changes made here since.
    QVariantMap m_values;
    // What QSettings would read where the file holds nothing: the system-wide settings (standard() only).
    QVariantMap m_fallbacks;
    // Names set or removed since the file was last written.
    QSet<QString> m_changed;
    bool m_rewriteWhole = false;
    FileStamp m_stamp;
    QString m_failure;
    QString m_keptCopy;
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
