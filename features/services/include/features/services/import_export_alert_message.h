#pragma once

#include "sorvel/core/string_lookup.h"

#include <QString>
#include <QUuid>

namespace sorvel::features {

// The one alert of import and export outcomes. Every message is a new alert, even with equal texts.
struct ImportExportAlertMessage {
    QUuid id;
    QString title;
    QString message;
    // Reports a failed import or export; the alert then shows a warning rather than plain information.
    bool isFailure = false;

    ImportExportAlertMessage(QString title, QString message, bool isFailure = false)
        : id(QUuid::createUuid()), title(std::move(title)), message(std::move(message)), isFailure(isFailure) {}

    static ImportExportAlertMessage exportError(const StringLookup &strings, QString message) {
        return {strings.string(QStringLiteral("settings.data.export.error.title"), QStringLiteral("Settings")),
                std::move(message), true};
    }
    static ImportExportAlertMessage importError(const StringLookup &strings, QString message) {
        return {strings.string(QStringLiteral("import.error.title"), QStringLiteral("Localizable")), std::move(message),
                true};
    }
    // An import that applied only part of what was asked for: a failure all the same.
    static ImportExportAlertMessage importIncomplete(const StringLookup &strings, QString message) {
        return {strings.string(QStringLiteral("import.incomplete.title"), QStringLiteral("Localizable")),
                std::move(message), true};
    }
    // An import whose every item was kept out: the message names each one and why.
    static ImportExportAlertMessage importAddedNothing(const StringLookup &strings, QString message) {
        return {strings.string(QStringLiteral("import.nothing.title"), QStringLiteral("Localizable")),
                std::move(message), true};
    }
    static ImportExportAlertMessage importSuccess(const StringLookup &strings, QString message) {
        return {strings.string(QStringLiteral("import.success.title"), QStringLiteral("Localizable")),
                std::move(message)};
    }

    friend bool operator==(const ImportExportAlertMessage &, const ImportExportAlertMessage &) = default;
};

} // namespace sorvel::features
