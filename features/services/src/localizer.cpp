/*
 * Picks the available language that fits a list of preferences or a locale and looks texts up in
 * shared string tables, falling back to English and then to the key itself. Both routes meet in
 * bestLanguage(): LocalizedStringLookup feeds it preferences fetched anew for each lookup,
 * Localizer feeds it the spellings that localeCandidates() builds from a QLocale. For texts with
 * arguments, format() passes the text it found to fillPlaceholders(), which can write numbers in a
 * different locale from that of the text.
 */
#include "features/services/localizer.h"

#include <QRegularExpression>

namespace sorvel::features {

namespace {

// Brings tags to one spelling for comparison: "pt-BR" and "pt_br" both become "pt_br".
QString normalized(QString name) {
    return name.replace(QLatin1Char('-'), QLatin1Char('_')).toLower();
}

QString baseLanguage(const QString &name) {
    return normalized(name).section(QLatin1Char('_'), 0, 0);
}

} // namespace

// A stored list wins as long as it holds at least one non-empty entry. An unset value, or a list
// of empty strings alone, falls through to the system's interface languages.
QStringList preferredLanguages(const UserDefaults &defaults) {
    const auto stored = defaults.value(preferredLanguagesKey);
    if (stored.isValid()) {
        auto languages = stored.toStringList();
        languages.removeAll(QString());
        if (!languages.isEmpty()) {
            return languages;
        }
    }
    return QLocale::system().uiLanguages();
}

// The order of preferences counts for more than the closeness of a match: one preference is tried
// exactly and then by base language before the next is looked at. With "en" and "pt-BR" available
// and "pt-PT", "en" preferred, the result is "pt-BR".
std::optional<QString> bestLanguage(const QStringList &available, const QStringList &preferences) {
    for (const auto &preference : preferences) {
        const auto wanted = normalized(preference.trimmed());
        if (wanted.isEmpty()) {
            continue;
        }
        for (const auto &language : available) {
            if (normalized(language) == wanted) {
                // The available spelling is returned, not the preferred one, because the texts are
                // stored under it.
                return language;
            }
        }
        // Among several variants of the same base language the first one listed wins, so the order
        // of the available languages matters here.
        for (const auto &language : available) {
            if (baseLanguage(language) == baseLanguage(wanted)) {
                return language;
            }
        }
    }
    return std::nullopt;
}

// Builds spellings from the identifier, then the language alone, then with script, region and
// both, each with hyphen and underscore. Duplicates keep their first place: "pt_BR" with language
// "pt", no script and region "BR" gives "pt_BR", "pt-BR", "pt".
QStringList localeCandidates(const QString &identifier, const QString &language, const QString &script,
                             const QString &region) {
    QStringList raw;
    if (!identifier.isEmpty()) {
        raw << identifier << QString(identifier).replace(QLatin1Char('_'), QLatin1Char('-'))
            << QString(identifier).replace(QLatin1Char('-'), QLatin1Char('_'));
    }
    if (!language.isEmpty()) {
        raw << language;
        if (!script.isEmpty()) {
            raw << language + QLatin1Char('-') + script << language + QLatin1Char('_') + script;
        }
        if (!region.isEmpty()) {
            raw << language + QLatin1Char('-') + region << language + QLatin1Char('_') + region;
        }
        if (!script.isEmpty() && !region.isEmpty()) {
            raw << language + QLatin1Char('-') + script + QLatin1Char('-') + region
                << language + QLatin1Char('_') + script + QLatin1Char('_') + region;
        }
    }
    QStringList candidates;
    for (const auto &candidate : std::as_const(raw)) {
        const auto trimmed = candidate.trimmed();
        if (!trimmed.isEmpty() && !candidates.contains(trimmed)) {
            candidates.append(trimmed);
        }
    }
    return candidates;
}

QStringList localeCandidates(const QLocale &locale) {
    // An unspecified part becomes an empty string, which the other overload leaves out of its
    // combinations.
    const auto language =
        locale.language() == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(locale.language());
    const auto script = locale.script() == QLocale::AnyScript ? QString() : QLocale::scriptToCode(locale.script());
    const auto region =
        locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    return localeCandidates(locale.name(), language, script, region);
}

// Placeholders count from one, so "%2 of %1" with the arguments 3 and 5 gives "5 of 3". A number
// without an argument, "%0" included, stays in the text as written.
QString fillPlaceholders(const QString &text, const QLocale &locale, const QVariantList &arguments) {
    // Replaced in one pass, so an argument that itself contains "%1" is never expanded again.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
    QString result;
    qsizetype last = 0;
    auto match = placeholder.globalMatch(text);
    while (match.hasNext()) {
        const auto found = match.next();
        // Copies the literal text between the previous placeholder and this one; the line after
        // the loop adds what follows the last.
        result += QStringView(text).mid(last, found.capturedStart() - last);
        const auto index = found.captured(1).toInt() - 1;
        if (index >= 0 && index < arguments.size()) {
            const auto &argument = arguments.at(index);
            switch (argument.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                result += locale.toString(argument.toDouble());
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                result += locale.toString(argument.toLongLong());
                break;
            default:
                // Text and other types use the variant's own conversion, without regard to the
                // locale.
                result += argument.toString();
            }
        } else {
            result += found.captured(0);
        }
        last = found.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

LocalizedStringLookup::LocalizedStringLookup(std::shared_ptr<const StringTables> tables,
                                             std::function<QStringList()> preferences)
    : m_tables(std::move(tables)), m_preferences(std::move(preferences)) {}

// The defaults are captured by reference and read at each lookup, so they must outlive this
// object.
LocalizedStringLookup::LocalizedStringLookup(std::shared_ptr<const StringTables> tables, const UserDefaults &defaults)
    : LocalizedStringLookup(std::move(tables), [&defaults] { return preferredLanguages(defaults); }) {}

// Worked out on each call rather than kept, so a changed preference counts from the next lookup
// on. Without a preferences function the answer is English.
QString LocalizedStringLookup::currentLanguage() const {
    return bestLanguage(m_tables->languages(), m_preferences ? m_preferences() : QStringList())
        .value_or(StringTables::english);
}

QString LocalizedStringLookup::string(const QString &key, const QString &table) const {
    const auto language = currentLanguage();
    if (auto text = m_tables->text(language, table, key)) {
        return *text;
    }
    if (auto text = m_tables->text(StringTables::english, table, key)) {
        return *text;
    }
    return key;
}

Localizer::Localizer(std::shared_ptr<const StringTables> tables, QString table, QLocale currentLocale)
    : m_tables(std::move(tables)), m_table(std::move(table)), m_currentLocale(std::move(currentLocale)) {}

QString Localizer::languageFor(const QLocale &locale) const {
    return bestLanguage(m_tables->languages(), localeCandidates(locale)).value_or(StringTables::english);
}

// Empty only when the key is missing both in the locale's language and in English; string() then
// returns the key.
std::optional<QString> Localizer::stringIfExists(const QString &key, const QLocale &locale) const {
    if (auto text = m_tables->text(languageFor(locale), m_table, key)) {
        return text;
    }
    return m_tables->text(StringTables::english, m_table, key);
}

QString Localizer::string(const QString &key, const QLocale &locale) const {
    return stringIfExists(key, locale).value_or(key);
}

std::optional<QString> Localizer::stringIfExists(const QString &key) const {
    return stringIfExists(key, m_currentLocale);
}

QString Localizer::string(const QString &key) const {
    return string(key, m_currentLocale);
}

// The given locale shapes only the numbers; the text itself is looked up for the current locale.
// The overload with two locales sets both.
QString Localizer::format(const QString &key, const QLocale &locale, const QVariantList &arguments) const {
    return fillPlaceholders(string(key), locale, arguments);
}

QString Localizer::format(const QString &key, const QLocale &textLocale, const QLocale &formatLocale,
                          const QVariantList &arguments) const {
    return fillPlaceholders(string(key, textLocale), formatLocale, arguments);
}

} // namespace sorvel::features
