#pragma once

#include "features/services/string_tables.h"
#include "sorvel/core/string_lookup.h"
#include "sorvel/core/user_defaults.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel::features {

// The stored list of languages chosen for this program alone (most preferred first), in the program's settings.
// When it is absent the system's languages apply.
inline const QString preferredLanguagesKey = QStringLiteral("localization.preferredLanguages");

// The preferred languages: the program's own choice from its settings, else the system's UI languages.
QStringList preferredLanguages(const UserDefaults &defaults);

// The language of `available` that best fits `preferences`, in preference order: an exact match (ignoring case and
// "-" versus "_") first, then one of the same base language. None when nothing fits.
std::optional<QString> bestLanguage(const QStringList &available, const QStringList &preferences);

// Names to try for a locale, most specific first, without duplicates: the identifier and its "-"/"_" spellings,
// then the language, language-script, language-region and language-script-region in both spellings.
QStringList localeCandidates(const QString &identifier, const QString &language, const QString &script,
                             const QString &region);
QStringList localeCandidates(const QLocale &locale);

// The text lookup every screen uses. Reads the preferred languages on every call, so a change of the stored choice
// applies at once. A key the chosen language lacks falls back to English, then to the key itself, so a partial
// translation never shows a raw key where English exists.
class LocalizedStringLookup final : public StringLookup {
public:
    LocalizedStringLookup(std::shared_ptr<const StringTables> tables, std::function<QStringList()> preferences);
    // Over the stored choice in `defaults`, which must outlive the lookup.
    LocalizedStringLookup(std::shared_ptr<const StringTables> tables, const UserDefaults &defaults);

    QString string(const QString &key, const QString &table) const override;
    // The language the next lookup uses.
    QString currentLanguage() const;

    const std::shared_ptr<const StringTables> &tables() const { return m_tables; }

private:
    std::shared_ptr<const StringTables> m_tables;
    std::function<QStringList()> m_preferences;
};

// One table, with lookups for a given locale, a test whether a key exists, and formatting. Placeholders of the
// texts are Qt's %1, %2, ...
class Localizer {
public:
    Localizer(std::shared_ptr<const StringTables> tables, QString table, QLocale currentLocale = QLocale());

    const QString &table() const { return m_table; }

    // In the current locale's language, else English, else the key.
    QString string(const QString &key) const;
    std::optional<QString> stringIfExists(const QString &key) const;
    bool containsKey(const QString &key) const { return stringIfExists(key).has_value(); }

    // In the language that the locale's candidates choose; English when none fits.
    QString string(const QString &key, const QLocale &locale) const;
    std::optional<QString> stringIfExists(const QString &key, const QLocale &locale) const;
    bool containsKey(const QString &key, const QLocale &locale) const {
        return stringIfExists(key, locale).has_value();
    }

    // The text of the key (current locale) filled with the arguments; numbers written for `locale`.
    QString format(const QString &key, const QLocale &locale, const QVariantList &arguments) const;
    // The text in the language of `textLocale` filled with arguments written for `formatLocale`.
    QString format(const QString &key, const QLocale &textLocale, const QLocale &formatLocale,
                   const QVariantList &arguments) const;

private:
    QString languageFor(const QLocale &locale) const;

    std::shared_ptr<const StringTables> m_tables;
    QString m_table;
    QLocale m_currentLocale;
};

// Fills %1, %2, ... of `text` with the arguments, numbers written for the locale.
QString fillPlaceholders(const QString &text, const QLocale &locale, const QVariantList &arguments);

} // namespace sorvel::features
