#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace sorvel::features {

// An installed application as a file on this desktop: its desktop entry. The identifier is the desktop-file id
// (the "bundle identifier" everywhere in the program); the two names are the entry's Name in the user's language
// and its untranslated Name.
struct ApplicationBundle {
    QUrl url;
    // None when the entry does not describe an application that can be shown (another type, or a deleted entry).
    std::optional<QString> bundleIdentifier;
    QString localizedName;
    QString name;

    // The entry at a local file URL; none when there is no readable desktop entry there. `locale` chooses the
    // translated name (the messages locale of the environment by default).
    static std::optional<ApplicationBundle> open(const QUrl &url, const QString &locale = {});

    friend bool operator==(const ApplicationBundle &, const ApplicationBundle &) = default;
};

} // namespace sorvel::features
