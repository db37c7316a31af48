#include "ordane/action_payload_rules.h"

#include "ordane/shortcut_text_parser.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ordane {

QString expandedHomePath(const QString &path) {
    if (path == u"~") {
        return QDir::homePath();
    }
    if (path.startsWith(u"~/")) {
        return QDir::homePath() + path.mid(1);
    }
    return path;
}

bool isOpenableURLText(const QString &text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    // A file: URL hands a local file to the desktop's opener, which runs a desktop entry or a script it is given;
    // javascript: and data: carry the content they run.
    const QString scheme = url.scheme().toLower();
    return scheme != u"file" && scheme != u"javascript" && scheme != u"data";
}

bool isExistingFolderPath(const QString &text) {
    const QString expanded = expandedHomePath(text.trimmed());
    // A relative path would be read against whatever folder the program runs in, not the one the user meant.
    const QFileInfo info(expanded);
    return !expanded.isEmpty() && info.isAbsolute() && info.isDir();
}

bool isApplicationIdText(const QString &text) {
    const QString trimmed = text.trimmed();
    // Desktop-entry ids never hold a slash; a text that does is a path, which would name any program or any
    // desktop file rather than an installed application.
    return !trimmed.isEmpty() && !trimmed.contains(u'/') && !trimmed.contains(u'\\');
}

std::optional<ActionPayloadProblem> checkActionPayload(const Action &action,
                                                       const InstalledApplicationLookup &isInstalledApplication) {
    switch (action.kind()) {
    case ActionKind::keyboardShortcut:
        if (!parseShortcutText(action.text().trimmed())) {
            return ActionPayloadProblem::unreadableShortcut;
        }
        return std::nullopt;
    case ActionKind::openURL:
        if (!isOpenableURLText(action.text())) {
            return ActionPayloadProblem::unsafeURL;
        }
        return std::nullopt;
    case ActionKind::openFolder:
        if (!isExistingFolderPath(action.text())) {
            return ActionPayloadProblem::folderNotFound;
        }
        return std::nullopt;
    case ActionKind::launchApplication: {
        const QString trimmed = action.text().trimmed();
        if (!isApplicationIdText(trimmed) || !isInstalledApplication || !isInstalledApplication(trimmed)) {
            return ActionPayloadProblem::applicationNotInstalled;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace ordane
