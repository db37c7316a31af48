#include "sorvel/core/settings_file_format.h"
#include "sorvel/core/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace sorvel {

namespace {

const QString organisationAndApplication = QStringLiteral("Sorvel");

// A name as QSettings keeps it: no empty group, no leading or trailing "/".
QString normalizedName(const QString &name) {
    return name.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QVariantMap valuesOf(QSettings &settings) {
    QVariantMap values;
    const QStringList names = settings.allKeys();
    for (const QString &name : names) {
        // A line of a damaged file may name nothing: QSettings lists it, but has no value for it.
        if (!name.isEmpty()) {
            values.insert(name, settings.value(name));
        }
    }
    return values;
}

// Written whole or not at all, for the owner only (it holds URLs and paths).
bool writeWhole(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults(QString path, qint64 readBound)
    : m_path(std::move(path)), m_readBound(readBound) {
    m_stamp = stampOf(m_path);
    m_values = readFile(m_path);
}

SettingsUserDefaults::~SettingsUserDefaults() {
    sync();
}

std::unique_ptr<SettingsUserDefaults> SettingsUserDefaults::standard() {
    auto defaults = std::make_unique<SettingsUserDefaults>(standardPath());
    defaults->readFallbacks();
    return defaults;
}

QString SettingsUserDefaults::standardPath() {
    // Where QSettings keeps the user's settings of an organisation and application on this platform.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sorvel/Sorvel.conf");
}

std::unique_ptr<SettingsUserDefaults> SettingsUserDefaults::iniFile(const QString &path, qint64 readBound) {
    return std::make_unique<SettingsUserDefaults>(path, readBound);
}

void SettingsUserDefaults::readFallbacks() {
    // QSettings looks, after the application's file of the user, at the organisation's file of the user, then at the
    // application's and the organisation's system-wide files; the first that holds a name answers.
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, organisationAndApplication,
                     organisationAndApplication);
    m_fallbacks = valuesOf(system);
    QSettings organisation(QSettings::IniFormat, QSettings::UserScope, organisationAndApplication);
    organisation.setFallbacksEnabled(false);
    m_fallbacks.insert(valuesOf(organisation));
}

QVariantMap SettingsUserDefaults::readFile(const QString &path) {
    QSettings settings(path, QSettings::IniFormat);
    return valuesOf(settings);
}

SettingsUserDefaults::FileStamp SettingsUserDefaults::stampOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

void SettingsUserDefaults::setKeptCopy(const QString &copy) {
    m_keptCopy = copy;
    m_rewriteWhole = true;
}

void SettingsUserDefaults::takeChangesFromDisk() {
    const FileStamp now = stampOf(m_path);
    if (now == m_stamp) {
        return;
    }
    if (now.size < 0) {
        // Gone since it was read: written again whole, from what is kept here.
        m_rewriteWhole = true;
        m_stamp = now;
        return;
    }
    // Another program wrote the file: what it wrote stays, but for the names changed here.
    QVariantMap values = readFile(m_path);
    for (const QString &name : std::as_const(m_changed)) {
        if (const auto value = m_values.constFind(name); value != m_values.cend()) {
            values.insert(name, *value);
        } else {
            values.remove(name);
        }
    }
    m_values = std::move(values);
    m_stamp = now;
}

bool SettingsUserDefaults::sync() {
    takeChangesFromDisk();
    if (m_changed.isEmpty() && !m_rewriteWhole) {
        m_failure.clear();
        return true;
    }
    const QByteArray text = encodeSettingsFile(m_values);
    if (text.size() > m_readBound) {
        const QLocale locale;
        m_failure = QStringLiteral("The settings would take %1, more than Sorvel reads back at the next start (%2), "
                                   "so the settings file was left as it was. Remove gestures or applications you do "
                                   "not need.")
                        .arg(locale.formattedDataSize(text.size()), locale.formattedDataSize(m_readBound));
        return false;
    }
    if (!writeWhole(m_path, text)) {
        m_failure = QStringLiteral("The settings file could not be written.");
        return false;
    }
    m_stamp = stampOf(m_path);
    m_changed.clear();
    m_rewriteWhole = false;
    m_failure.clear();
    return true;
}

QVariant SettingsUserDefaults::storedValue(const QString &name) const {
    const QString normalized = normalizedName(name);
    if (const auto value = m_values.constFind(normalized); value != m_values.cend()) {
        return *value;
    }
    return m_fallbacks.value(normalized);
}

QStringList SettingsUserDefaults::storedNames() const {
    QStringList names = m_values.keys();
    for (auto fallback = m_fallbacks.cbegin(); fallback != m_fallbacks.cend(); ++fallback) {
        if (!m_values.contains(fallback.key())) {
            names.append(fallback.key());
        }
    }
    return names;
}

void SettingsUserDefaults::writeValue(const QString &name, const QVariant &value) {
    const QString normalized = normalizedName(name);
    if (normalized.isEmpty()) {
        return;
    }
    m_values.insert(normalized, value);
    m_changed.insert(normalized);
}

void SettingsUserDefaults::removeValue(const QString &name) {
    // As QSettings: a name removes the setting and every setting of the group it names.
    const QString normalized = normalizedName(name);
    for (const QString &exact : {name, normalized}) {
        if (m_values.remove(exact) > 0) {
            m_changed.insert(exact);
        }
    }
    if (normalized.isEmpty()) {
        return;
    }
    const QString group = normalized + QLatin1Char('/');
    for (auto value = m_values.lowerBound(group); value != m_values.end() && value.key().startsWith(group);) {
        m_changed.insert(value.key());
        value = m_values.erase(value);
    }
}

} // namespace sorvel
