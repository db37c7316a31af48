/*
 * Turns stored variants into typed values and routes changes of a setting to the storage and then
 * to the observers. Decoding gives no value when the stored one does not fit, which leaves the
 * choice of a replacement to the caller. Storing and removing are left to writeValue and
 * removeValue.
 */
#include "sorvel/core/user_defaults.h"

#include <cmath>

namespace sorvel {

std::optional<bool> DefaultsValueCoding<bool>::decode(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Text-based settings files give every value back as text; accept only what a flag is written as.
    const auto text = value.toString().trimmed().toLower();
    // Case and outer spaces are already gone, so " TRUE " is accepted, while "yes" or "2" gives no
    // value.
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
    // Text such as "inf" or "nan" converts successfully, so success alone does not prove a usable
    // number.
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
    // The range is checked before the cast, which would otherwise drop the high bits: 0x100000001
    // would turn into 1.
    if (!ok || raw > 0xFFFF'FFFFull) {
        return std::nullopt;
    }
    return RequiredModifierKeys(static_cast<std::uint32_t>(raw));
}

void UserDefaults::setValue(const QString &name, const QVariant &value) {
    // An invalid variant means no value, so setting one removes the name, and observers are
    // notified once, by remove.
    if (!value.isValid()) {
        remove(name);
        return;
    }
    // Stored before notifying, so that an observer reading the name gets the new value.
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

} // namespace sorvel
