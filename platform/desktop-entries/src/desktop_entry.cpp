#include "desktopentries/desktop_entry.h"

#include "foundation/bounded_file.h"
#include "foundation/outside_text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace desktopentries {

namespace {

// Undoes the escapes of the string type (\s \n \t \r \\). Other backslash sequences are kept as they are: the Exec
// key applies its own quoting rules after this step and relies on seeing them.
QString unescapeValue(QStringView value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value[i + 1];
        switch (next.unicode()) {
        case 's':
            result.append(u' ');
            break;
        case 'n':
            result.append(u'\n');
            break;
        case 't':
            result.append(u'\t');
            break;
        case 'r':
            result.append(u'\r');
            break;
        case '\\':
            result.append(u'\\');
            break;
        default:
            result.append(c);
            result.append(next);
            break;
        }
        ++i;
    }
    return result;
}

bool parseBoolean(const QString &value) {
    return value == u"true" || value == u"1";
}

// Locale suffixes to try for a localized key, most specific first, ending with the unlocalized key ("").
QStringList localeCandidates(const QString &locale) {
    QString lang = locale;
    QString modifier;
    if (const auto at = lang.indexOf(u'@'); at >= 0) {
        modifier = lang.mid(at + 1);
        lang.truncate(at);
    }
    if (const auto dot = lang.indexOf(u'.'); dot >= 0) {
        lang.truncate(dot);
    }
    QString country;
    if (const auto underscore = lang.indexOf(u'_'); underscore >= 0) {
        country = lang.mid(underscore + 1);
        lang.truncate(underscore);
    }
    QStringList candidates;
    if (lang.isEmpty() || lang == u"C" || lang == u"POSIX") {
        return {QString()};
    }
    if (!country.isEmpty() && !modifier.isEmpty()) {
        candidates << lang + u'_' + country + u'@' + modifier;
    }
    if (!country.isEmpty()) {
        candidates << lang + u'_' + country;
    }
    if (!modifier.isEmpty()) {
        candidates << lang + u'@' + modifier;
    }
    candidates << lang << QString();
    return candidates;
}

class Group {
public:
    // First occurrence wins: a repeated key is a mistake in the file, and the first one is what most readers use.
    void insert(const QString &key, const QString &locale, const QString &value) {
        const QString full = locale.isEmpty() ? key : key + u'[' + locale + u']';
        if (!m_values.contains(full)) {
            m_values.insert(full, value);
        }
    }
    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    QString localized(const QString &key, const QStringList &candidates) const {
        for (const auto &candidate : candidates) {
            const QString full = candidate.isEmpty() ? key : key + u'[' + candidate + u']';
            if (const auto it = m_values.constFind(full); it != m_values.cend()) {
                return *it;
            }
        }
        return {};
    }

private:
    QHash<QString, QString> m_values;
};

} // namespace

DesktopEntryResult parseDesktopEntry(const QByteArray &content, const QString &locale) {
    if (content.size() > maximumDesktopEntrySize) {
        return DesktopEntryError{QStringLiteral("the file is larger than %1 bytes").arg(maximumDesktopEntrySize)};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    if (decoder.hasError()) {
        return DesktopEntryError{QStringLiteral("the file is not valid UTF-8")};
    }

    Group entry;
    bool sawEntryGroup = false;
    bool inEntryGroup = false;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
            continue;
        }
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']')) {
                return DesktopEntryError{QStringLiteral("line %1: unterminated group header").arg(lineNumber)};
            }
            const QStringView group = trimmed.mid(1, trimmed.size() - 2);
            if (group == u"Desktop Entry" && sawEntryGroup) {
                return DesktopEntryError{
                    QStringLiteral("line %1: the group [Desktop Entry] appears twice").arg(lineNumber)};
            }
            inEntryGroup = group == u"Desktop Entry";
            sawEntryGroup = sawEntryGroup || inEntryGroup;
            continue;
        }
        if (!inEntryGroup) {
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (equals <= 0) {
            // Not a key: tolerated, as other readers of these files do.
            continue;
        }
        QStringView key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        QString keyLocale;
        if (key.endsWith(u']')) {
            const auto open = key.indexOf(u'[');
            if (open <= 0) {
                continue;
            }
            keyLocale = key.mid(open + 1, key.size() - open - 2).toString();
            key = key.left(open);
        }
        entry.insert(key.toString(), keyLocale, value);
    }

    if (!sawEntryGroup) {
        return DesktopEntryError{QStringLiteral("the file has no [Desktop Entry] group")};
    }

    const QStringList candidates = localeCandidates(locale);
    DesktopEntry result;
    result.hidden = parseBoolean(entry.value(QStringLiteral("Hidden")));
    result.type = entry.value(QStringLiteral("Type"));
    // The names and comments are shown in menus, lists and file names: what a package wrote there to break the line
    // or turn the text round is dropped.
    result.writtenName = entry.localized(QStringLiteral("Name"), candidates);
    result.name = foundation::cleanedOutsideText(result.writtenName);
    // A hidden entry only deletes another one of the same id; it needs nothing else.
    if (!result.hidden) {
        if (result.type.isEmpty()) {
            return DesktopEntryError{QStringLiteral("the entry has no Type")};
        }
        if (result.name.isEmpty()) {
            return DesktopEntryError{QStringLiteral("the entry has no Name")};
        }
    }
    result.genericName = foundation::cleanedOutsideText(entry.localized(QStringLiteral("GenericName"), candidates));
    result.comment = foundation::cleanedOutsideText(entry.localized(QStringLiteral("Comment"), candidates));
    result.exec = entry.value(QStringLiteral("Exec"));
    result.tryExec = entry.value(QStringLiteral("TryExec"));
    result.path = entry.value(QStringLiteral("Path"));
    result.icon = entry.localized(QStringLiteral("Icon"), candidates);
    result.startupWMClass = entry.value(QStringLiteral("StartupWMClass"));
    for (const QString &type : entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts)) {
        if (const QString trimmed = type.trimmed(); !trimmed.isEmpty()) {
            result.mimeTypes.append(trimmed);
        }
    }
    result.noDisplay = parseBoolean(entry.value(QStringLiteral("NoDisplay")));
    result.terminal = parseBoolean(entry.value(QStringLiteral("Terminal")));
    return result;
}

DesktopEntryResult readDesktopEntryFile(const QString &filePath, const QString &locale) {
    // Anyone may drop a file (or a pipe) into an applications folder; a pipe must not stall start-up.
    const auto read = foundation::readBoundedRegularFile(filePath, maximumDesktopEntrySize);
    if (const auto *error = std::get_if<foundation::BoundedFileError>(&read)) {
        return DesktopEntryError{QStringLiteral("cannot read the file: %1").arg(error->description)};
    }
    auto result = parseDesktopEntry(std::get<QByteArray>(read), locale);
    if (auto *entry = std::get_if<DesktopEntry>(&result)) {
        entry->filePath = QFileInfo(filePath).absoluteFilePath();
        entry->id = desktopFileIdFromFileName(filePath);
        // A file called just ".desktop" would register an application without a name to find it by.
        if (entry->id.trimmed().isEmpty()) {
            return DesktopEntryError{QStringLiteral("the file name gives no application id")};
        }
    }
    return result;
}

QString messagesLocaleFromEnvironment() {
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QStringLiteral("C");
}

QString desktopFileIdFromFileName(const QString &filePath) {
    QString name = QFileInfo(filePath).fileName();
    if (name.endsWith(u".desktop")) {
        name.chop(8);
    }
    return name;
}

} // namespace desktopentries
