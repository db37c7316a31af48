/*
 * Turns a gesture's actions into a versioned JSON payload on the clipboard and back, and builds
 * the alerts for a paste that fails. Copying puts the same bytes there under the private type and
 * as plain text; reading prefers the private type, falls back to text, and passes what arrives to
 * the decoder. Decoding checks the payload's form and count, while refusedPastedActions judges the
 * single actions as a separate pass. Read results go to a callback, because another program may
 * answer late.
 */
#include "features/gesture_detail/action_clipboard.h"

#include "features/gesture_actions/gesture_action_catalog.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/decoding_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace sorvel::features {

namespace {
// The encoder and the decoder share these keys. A renamed key makes payloads copied before the
// change decode as invalid.
const QString versionKey = QStringLiteral("version");
const QString actionsKey = QStringLiteral("actions");
} // namespace

QString actionClipboardErrorMessageKey(ActionClipboardError error) {
    switch (error) {
    case ActionClipboardError::empty:
        return QStringLiteral("gestures.actions.clipboard.error.empty");
    case ActionClipboardError::invalid:
        return QStringLiteral("gestures.actions.clipboard.error.invalid");
    case ActionClipboardError::unsupported:
        return QStringLiteral("gestures.actions.clipboard.error.unsupported");
    case ActionClipboardError::tooMany:
        return QStringLiteral("gestures.actions.clipboard.error.too.many");
    case ActionClipboardError::notAnswering:
        return QStringLiteral("gestures.actions.clipboard.error.not.answering");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compiler
    // warnings can point out an enumerator without a case.
    return QStringLiteral("gestures.actions.clipboard.error.invalid");
}

QString actionClipboardErrorMessage(ActionClipboardError error, const StringLookup &strings) {
    return strings.string(actionClipboardErrorMessageKey(error), QStringLiteral("Gestures"));
}

ActionClipboardAlertMessage ActionClipboardAlertMessage::forError(ActionClipboardError error,
                                                                  const StringLookup &strings) {
    // Each alert gets a fresh identifier, so two failures in a row with the same text still count
    // as two alerts.
    return {QUuid::createUuid(),
            strings.string(QStringLiteral("gestures.actions.clipboard.error.title"), QStringLiteral("Gestures")),
            actionClipboardErrorMessage(error, strings)};
}

// Checks every action instead of stopping at the first problem, so one alert can list them all.
// The result keeps the order of the input, and an empty result means that nothing was refused.
QList<RefusedPastedAction> refusedPastedActions(const QList<GestureAction> &actions,
                                                const ordane::InstalledApplicationLookup &isInstalledApplication) {
    QList<RefusedPastedAction> refused;
    for (const auto &action : actions) {
        if (const auto problem = validateGestureAction(action, isInstalledApplication)) {
            refused.append({action, *problem});
        }
    }
    return refused;
}

ActionClipboardAlertMessage ActionClipboardAlertMessage::forRefusedActions(const QList<RefusedPastedAction> &refused,
                                                                           const StringLookup &strings) {
    const QString table = QStringLiteral("Gestures");
    // The first line is the general sentence, followed by one bullet per refused action: two
    // refusals give three lines.
    QStringList lines{strings.string(QStringLiteral("gestures.actions.clipboard.error.refused"), table)};
    for (const auto &entry : refused) {
        lines.append(QStringLiteral("• ") + GestureActionCatalog::localizedSummary(entry.action, strings) +
                     QStringLiteral(": ") + strings.string(gestureActionProblemMessageKey(entry.problem), table));
    }
    return {QUuid::createUuid(), strings.string(QStringLiteral("gestures.actions.clipboard.error.title"), table),
            lines.join(QLatin1Char('\n'))};
}

ActionClipboardAlertMessage ActionClipboardAlertMessage::forStorageBound(const StorageBoundExceeded &exceeded,
                                                                         const StringLookup &strings) {
    const QString table = QStringLiteral("Gestures");
    return {QUuid::createUuid(), strings.string(QStringLiteral("gestures.storage.full.title"), table),
            strings.string(QStringLiteral("gestures.storage.full.message"), table).arg(exceeded.description(strings))};
}

// Writes the version held by the payload, whatever it is, so the caller must set it. The array
// keeps the order of the actions.
QByteArray ActionClipboardPayload::encoded() const {
    QJsonArray array;
    for (const auto &action : actions) {
        array.append(action.toJson());
    }
    return QJsonDocument(QJsonObject{{versionKey, version}, {actionsKey, array}}).toJson(QJsonDocument::Compact);
}

// The order of the checks decides which error is answered. Size, JSON shape and count come before
// the actions are read, and version and emptiness after. A payload of another version with an
// unreadable action is therefore invalid, not unsupported, and an empty list of another version is
// unsupported, not empty.
std::variant<QList<GestureAction>, ActionClipboardError> ActionClipboardPayload::decode(const QByteArray &data) {
    // The bound is inclusive: exactly maximumSize bytes are still parsed, one more is refused
    // before the parser sees it.
    if (data.size() > maximumSize) {
        return ActionClipboardError::invalid;
    }
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return ActionClipboardError::invalid;
    }
    const auto object = document.object();
    // A missing key gives an undefined value, which fails the type tests below just like a wrong
    // type. For a version of 1.5 toInteger() falls back to 0, and 1.5 != 0 refuses it; 1.0 gives 1
    // and passes.
    const auto version = object.value(versionKey);
    const auto actions = object.value(actionsKey);
    // An integer version: a JSON number without a fractional part.
    if (!version.isDouble() || version.toDouble() != static_cast<double>(version.toInteger()) || !actions.isArray()) {
        return ActionClipboardError::invalid;
    }
    // Counted before anything is read: a paste of a hundred thousand actions would freeze the window and every
    // later edit of the gesture.
    if (actions.toArray().size() > AppConfiguration::Limits::maximumActionsPerGesture) {
        return ActionClipboardError::tooMany;
    }
    QList<GestureAction> decoded;
    try {
        const auto array = actions.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            decoded.append(GestureAction::fromJson(array.at(index), QStringLiteral("actions.Index %1").arg(index)));
        }
    } catch (const DecodingError &) {
        // One unreadable action refuses the whole paste: those decoded before it are dropped, so a
        // list is never pasted in part.
        return ActionClipboardError::invalid;
    }
    if (version.toInteger() != currentVersion) {
        return ActionClipboardError::unsupported;
    }
    if (decoded.isEmpty()) {
        return ActionClipboardError::empty;
    }
    return decoded;
}

const QString &actionClipboardType() {
    return AppConfiguration::Import::sorvelActionsUTTypeIdentifier;
}

void copyActionsToPasteboard(const QList<GestureAction> &actions, ActionPasteboard &pasteboard) {
    // Copying nothing leaves the clipboard as it is, so earlier content is not lost.
    if (actions.isEmpty()) {
        return;
    }
    const auto bytes = ActionClipboardPayload{ActionClipboardPayload::currentVersion, actions}.encoded();
    // Clearing comes first because the two writes below add to what the pasteboard already holds.
    // Otherwise content from an earlier copy could stay beside the new actions.
    pasteboard.clearContents();
    pasteboard.setData(actionClipboardType(), bytes);
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // The error state is known only after decoding. If the bytes were not valid UTF-8, just the
    // private type would be offered.
    if (!decoder.hasError()) {
        pasteboard.setString(text);
    }
}

// `done` may run before this function returns, when the content is already in memory, or later
// from the event loop. Callers must cope with both.
void readActionsFromPasteboard(ActionPasteboard &pasteboard,
                               std::function<void(std::variant<QList<GestureAction>, ActionClipboardError>)> done) {
    pasteboard.readBounded({actionClipboardType(), ActionPasteboard::plainTextType},
                           ActionClipboardPayload::maximumSize, [done = std::move(done)](const BoundedPaste &paste) {
                               switch (paste.read.outcome) {
                               case PasteboardRead::Outcome::absent:
                                   // An absent type gets the same answer as a payload with no
                                   // actions, so the user reads the same message for both.
                                   done(ActionClipboardError::empty);
                                   return;
                               case PasteboardRead::Outcome::tooLarge:
                                   // As the decoder refuses content past the bound.
                                   done(ActionClipboardError::invalid);
                                   return;
                               case PasteboardRead::Outcome::content:
                                   done(ActionClipboardPayload::decode(paste.read.bytes));
                                   return;
                               }
                           });
}

} // namespace sorvel::features
