#pragma once

#include <QString>
#include <QStringList>

namespace sorvel::features {

// A kind of file a panel offers: files with one of the extensions (compared without case), or any file when the
// list is empty. Folders are chosen through the panel's own setting, not through a type.
struct ContentType {
    QString description;
    QStringList extensions;

    // Any file.
    static ContentType data() { return {QStringLiteral("All files"), {}}; }
    static ContentType fromExtension(const QString &extension, const QString &description = {});
    // An application: its desktop entry.
    static ContentType application() { return {QStringLiteral("Applications"), {QStringLiteral("desktop")}}; }
    // What a gesture import reads: the program's export files and the same document saved as JSON.
    static ContentType gestureImportFiles();

    // The name filter of a file dialog, "Description (*.a *.b)".
    QString nameFilter() const;

    friend bool operator==(const ContentType &, const ContentType &) = default;
};

} // namespace sorvel::features
