#include "sorvel/core/settings_file_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <utility>

namespace sorvel {

namespace {

constexpr char upperHexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t character) {
    return (character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f') ||
           (character >= u'A' && character <= u'F');
}

bool isAsciiLetterOrDigit(char16_t character) {
    return (character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'z') ||
           (character >= u'A' && character <= u'Z');
}

// A key or a section name: letters, digits, "_", "-" and "." as they are, "/" as "\", anything else as "%XX" (up to
// U+00FF) or "%UXXXX" (one per UTF-16 unit).
void appendKey(QStringView key, QByteArray &out) {
    for (const QChar character : key) {
        const char16_t code = character.unicode();
        if (code == u'/') {
            out += '\\';
        } else if (isAsciiLetterOrDigit(code) || code == u'_' || code == u'-' || code == u'.') {
            out += char(code);
        } else if (code <= 0xFF) {
            out += '%';
            out += upperHexDigits[code / 16];
            out += upperHexDigits[code % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += upperHexDigits[(code >> shift) & 0xF];
            }
        }
    }
}

void appendUtf8(char32_t code, QByteArray &out) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// One value's text, escaped. The reader reads a value as UTF-8 and takes "\x" with every hexadecimal digit that
// follows as one character, so a digit right after such an escape is escaped too. A value that begins or ends with a
// space, or holds a separator (",", ";", "="), is quoted.
void appendText(QStringView text, QByteArray &out) {
    // What the reader turns back into bytes, one character per byte: written byte by byte.
    const bool bytes =
        text.startsWith(u"@ByteArray(") || text.startsWith(u"@Variant(") || text.startsWith(u"@DateTime(");
    const qsizetype start = out.size();
    out.reserve(start + text.size() + text.size() / 2);
    bool needsQuotes = false;
    bool escapeHexDigit = false;
    const auto appendCode = [&](char32_t code) {
        out += "\\x";
        out += QByteArray::number(uint(code), 16);
        escapeHexDigit = true;
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t code = text[index].unicode();
        if (code == u';' || code == u',' || code == u'=') {
            needsQuotes = true;
        }
        if (escapeHexDigit && isHexDigit(code)) {
            appendCode(code);
            continue;
        }
        escapeHexDigit = false;
        switch (code) {
        case u'\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(code);
            break;
        default:
            // Control characters (C0, DEL and C1) never stand in the file as they are.
            if (code <= 0x1F || (code >= 0x7F && (bytes || code <= 0x9F))) {
                appendCode(code);
            } else if (bytes || code < 0x80) {
                out += char(code);
            } else if (QChar::isHighSurrogate(code) && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
                appendUtf8(QChar::surrogateToUcs4(code, text[index + 1].unicode()), out);
                ++index;
            } else if (QChar::isSurrogate(code) || code == 0xFEFF) {
                // A unit UTF-8 cannot hold, and the byte-order mark, which the reader drops from UTF-8: the escape
                // keeps them as they were.
                appendCode(code);
            } else {
                appendUtf8(code, out);
            }
        }
    }
    if (needsQuotes || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A value as QSettings puts it in words before escaping, and reads it back.
QString textOf(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QLatin1StringView(bytes) + QLatin1Char(')');
    }
    case QMetaType::QKeySequence:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null)) {
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        }
        if (text.startsWith(QLatin1Char('@'))) {
            text.prepend(QLatin1Char('@'));
        }
        return text;
    }
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", rect.x(), rect.y(), rect.width(), rect.height());
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return QString::asprintf("@Size(%d %d)", size.width(), size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QString::asprintf("@Point(%d %d)", point.x(), point.y());
    }
    default: {
        // Any other type as the data stream writes it, in the stream version the reader expects.
        const bool dateTime = value.typeId() == QMetaType::QDateTime;
        QByteArray streamed;
        {
            QDataStream stream(&streamed, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) + QLatin1StringView(streamed) +
               QLatin1Char(')');
    }
    }
}

void appendValue(const QVariant &value, QByteArray &out) {
    const int type = value.typeId();
    // A list of one is written as its one element, as QSettings does: a list of one text reads back as that text.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (qsizetype index = 0; index < list.size(); ++index) {
            if (index > 0) {
                out += ", ";
            }
            appendText(textOf(list.at(index)), out);
        }
        return;
    }
    appendText(textOf(value), out);
}

} // namespace

QByteArray encodeSettingsFile(const QVariantMap &values) {
    // Names without a group are in [General]; the others in the section of the part before their first "/".
    QMap<QString, QList<std::pair<QStringView, const QVariant *>>> sections;
    qsizetype sizeHint = 0;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const QString &name = entry.key();
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : name.left(slash);
        sections[section].append({QStringView(name).sliced(slash + 1), &entry.value()});
        if (entry.value().typeId() == QMetaType::QByteArray) {
            sizeHint += entry.value().toByteArray().size();
        }
    }

    QByteArray out;
    out.reserve(sizeHint + sizeHint / 4 + 4096);
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (section != sections.cbegin()) {
            out += '\n';
        }
        if (section.key().isEmpty()) {
            out += "[General]\n";
        } else {
            QByteArray header;
            appendKey(section.key(), header);
            // "[General]" holds the names without a group; a group of that name is marked apart.
            out += header.compare("general", Qt::CaseInsensitive) == 0 ? "[%" : "[";
            out += header;
            out += "]\n";
        }
        for (const auto &[key, value] : section.value()) {
            appendKey(key, out);
            out += '=';
            appendValue(*value, out);
            out += '\n';
        }
    }
    return out;
}

} // namespace sorvel
