#include "sorvel/core/user_defaults.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace sorvel {

std::optional<bool> DefaultsValueCoding<bool>::decode(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Text-based settings files give every value back as text; accept only what a flag is written as.
    const auto text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

std::optional<int> DefaultsValueCoding<int>::decode(const QVariant &value) {
    bool ok = false;
    const int result = value.toInt(&ok);
    return ok ? std::optional<int>(result) : std::nullopt;
}

std::optional<double> DefaultsValueCoding<double>::decode(const QVariant &value) {
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

std::optional<QString> DefaultsValueCoding<QString>::decode(const QVariant &value) {
    if (!value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QByteArray> DefaultsValueCoding<QByteArray>::decode(const QVariant &value) {
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    if (value.typeId() == QMetaType::QString) {
        return value.toString().toUtf8();
    }
    return std::nullopt;
}

std::optional<RequiredModifierKeys> DefaultsValueCoding<RequiredModifierKeys>::decode(const QVariant &value) {
    bool ok = false;
    const qulonglong raw = value.toULongLong(&ok);
    if (!ok || raw > 0xFFFF'FFFFull) {
        return std::nullopt;
    }
    return RequiredModifierKeys(static_cast<std::uint32_t>(raw));
}

void UserDefaults::setValue(const QString &name, const QVariant &value) {
    if (!value.isValid()) {
        remove(name);
        return;
    }
    writeValue(name, value);
    notify(name);
}

void UserDefaults::remove(const QString &name) {
    removeValue(name);
    notify(name);
}

void UserDefaults::notify(const QString &name) {
    if (m_notifying) {
        m_observers.notify(name);
    }
}

SettingsUserDefaults::SettingsUserDefaults(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

SettingsUserDefaults::~SettingsUserDefaults() {
    m_settings->sync();
}

std::unique_ptr<SettingsUserDefaults> SettingsUserDefaults::standard() {
    return std::make_unique<SettingsUserDefaults>(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sorvel"), QStringLiteral("Sorvel")));
}

QString SettingsUserDefaults::standardPath() {
    // Where QSettings keeps the user's settings of an organisation and application on this platform.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sorvel/Sorvel.conf");
}

std::unique_ptr<SettingsUserDefaults> SettingsUserDefaults::iniFile(const QString &path) {
    return std::make_unique<SettingsUserDefaults>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

QString SettingsUserDefaults::location() const {
    return m_settings->fileName();
}

bool SettingsUserDefaults::sync() {
    m_settings->sync();
    // A format error only says the file read oddly, and it is written all the same, so only an access error means
    // that the file was not written.
    if (m_settings->status() != QSettings::AccessError) {
        return true;
    }
    // QSettings keeps its first error for the object's life: after one failed write (a full disk, say) every later
    // write would read as failed. A fresh object over the same file shares the pending changes, writes them and
    // answers for now.
    QSettings current(m_settings->fileName(), m_settings->format());
    current.sync();
    return current.status() != QSettings::AccessError;
}

QVariant SettingsUserDefaults::storedValue(const QString &name) const {
    return m_settings->value(name);
}

QStringList SettingsUserDefaults::storedNames() const {
    return m_settings->allKeys();
}

void SettingsUserDefaults::writeValue(const QString &name, const QVariant &value) {
    m_settings->setValue(name, value);
}

void SettingsUserDefaults::removeValue(const QString &name) {
    m_settings->remove(name);
}

} // namespace sorvel
