/*
 * Describes the actions a gesture can perform and derives menu templates, titles and summaries
 * from fixed tables. The candidate actions are joined with their metadata into templates, which
 * are then grouped by category for the add menus. Titles, symbols and summaries of a single action
 * go through the same metadata lookup, by kind for a core action and by identifier for a custom
 * one. An action that the tables do not know still gets a name in summaries, built from its kind
 * and value. The lookup tables are built on first use and do not change afterwards.
 */
#include "features/gesture_actions/gesture_action_catalog.h"

#include "features/gesture_actions/gesture_action_configuration.h"

#include "features/services/localizer.h"
#include "foundation/outside_text.h"
#include "sorvel/core/app_configuration.h"

#include <ordane/action_kind.h>
#include <ordane/action_preflight.h>
#include <ordane/shortcut_text_parser.h>

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace sorvel::features {

namespace {

using ID = GestureActionCatalog::ID;
using Metadata = GestureActionCatalog::Metadata;
using ordane::ActionKind;

const QString gesturesTable = QStringLiteral("Gestures");

// Plain literals instead of QString let the table be constexpr; coreMetadata() turns them into
// strings. The array size must follow the number of rows: a size that is too large leaves zeroed
// rows at the end, one that is too small does not compile.
struct CoreRow {
    ActionKind kind;
    const char16_t *titleKey;
    const char16_t *systemImage;
    ID category;
};

// Catalogue order: the order of the add menus, not the action library's order of kinds.
constexpr std::array<CoreRow, 40> coreRows{{
    {ActionKind::copy, u"gestures.actions.title.copy", u"doc.on.doc", ID::edit},
    {ActionKind::paste, u"gestures.actions.title.paste", u"doc.on.clipboard", ID::edit},
    {ActionKind::cut, u"gestures.actions.title.cut", u"scissors", ID::edit},
    {ActionKind::undo, u"gestures.actions.title.undo", u"arrow.uturn.backward", ID::edit},
    {ActionKind::redo, u"gestures.actions.title.redo", u"arrow.uturn.forward", ID::edit},
    {ActionKind::hideApplication, u"gestures.actions.title.hide.application", u"app.badge.fill", ID::activeApp},
    {ActionKind::quitApplication, u"gestures.actions.title.quit.application", u"power", ID::activeApp},
    {ActionKind::volumeUp, u"gestures.actions.title.volume.up", u"speaker.wave.3", ID::media},
    {ActionKind::volumeDown, u"gestures.actions.title.volume.down", u"speaker.wave.1", ID::media},
    {ActionKind::volumeMute, u"gestures.actions.title.mute", u"speaker.slash", ID::media},
    {ActionKind::mediaPlayPause, u"gestures.actions.title.play.pause", u"playpause", ID::media},
    {ActionKind::mediaNext, u"gestures.actions.title.next.track", u"forward.fill", ID::media},
    {ActionKind::mediaPrevious, u"gestures.actions.title.previous.track", u"backward.fill", ID::media},
    {ActionKind::windowMaximize, u"gestures.actions.title.window.maximize", u"arrow.up.left.and.arrow.down.right",
     ID::window},
    {ActionKind::windowLeftHalf, u"gestures.actions.title.window.left.half", u"rectangle.split.2x1", ID::window},
    {ActionKind::windowRightHalf, u"gestures.actions.title.window.right.half", u"rectangle.split.2x1", ID::window},
    {ActionKind::windowTopHalf, u"gestures.actions.title.window.top.half", u"rectangle.split.1x2", ID::window},
    {ActionKind::windowBottomHalf, u"gestures.actions.title.window.bottom.half", u"rectangle.split.1x2", ID::window},
    {ActionKind::windowCenter, u"gestures.actions.title.window.center", u"square.dashed", ID::window},
    {ActionKind::windowMoveToNextScreen, u"gestures.actions.title.window.move.next.display", u"display.2", ID::window},
    {ActionKind::windowMoveToPreviousScreen, u"gestures.actions.title.window.move.previous.display", u"display.2",
     ID::window},
    {ActionKind::missionControl, u"gestures.actions.title.mission.control", u"rectangle.3.offgrid", ID::system},
    {ActionKind::missionControlNextSpace, u"gestures.actions.title.next.space", u"arrow.right.circle", ID::system},
    {ActionKind::missionControlPreviousSpace, u"gestures.actions.title.previous.space", u"arrow.left.circle",
     ID::system},
    {ActionKind::missionControlAppExpose, u"gestures.actions.title.app.expose", u"rectangle.stack.person.crop",
     ID::system},
    {ActionKind::showDesktop, u"gestures.actions.title.show.desktop", u"macwindow", ID::system},
    {ActionKind::lockScreen, u"gestures.actions.title.lock.screen", u"lock.display", ID::system},
    {ActionKind::sleepMac, u"gestures.actions.title.sleep.mac", u"moon.zzz", ID::system},
    {ActionKind::brightnessUp, u"gestures.actions.title.brightness.up", u"sun.max", ID::system},
    {ActionKind::brightnessDown, u"gestures.actions.title.brightness.down", u"sun.min", ID::system},
    {ActionKind::toggleAppearance, u"gestures.actions.title.toggle.appearance", u"circle.lefthalf.filled", ID::system},
    {ActionKind::showNotificationCenter, u"gestures.actions.title.notification.center", u"app.badge", ID::system},
    {ActionKind::captureScreenFull, u"gestures.actions.title.screenshot.full", u"camera.fill", ID::system},
    {ActionKind::captureScreenSelection, u"gestures.actions.title.screenshot.selection", u"scissors", ID::system},
    {ActionKind::captureScreenWindow, u"gestures.actions.title.screenshot.window", u"macwindow.on.rectangle",
     ID::system},
    {ActionKind::keyboardShortcut, u"gestures.actions.title.keyboard.shortcut", u"command", ID::automation},
    {ActionKind::openURL, u"gestures.actions.title.url", u"link", ID::automation},
    {ActionKind::launchApplication, u"gestures.actions.title.launch.application", u"app", ID::automation},
    {ActionKind::runShortcut, u"gestures.actions.title.shortcut", u"bolt", ID::automation},
    {ActionKind::openFolder, u"gestures.actions.title.open.folder", u"folder", ID::automation},
}};

struct CategoryRow {
    ID id;
    const char16_t *titleKey;
    const char16_t *titleTable;
    const char16_t *systemImage;
};

// The order here is the order of the submenus. An ID without a row here would lose its templates
// from the menus, since categories() walks this table and not the groups it has collected.
constexpr std::array<CategoryRow, 7> categoryRows{{
    // The edit header reuses the shared Edit button's text, the host header the open-main-window title.
    {ID::edit, u"shared.common.button.edit", u"Shared", u"pencil"},
    {ID::media, u"gestures.actions.category.media", u"Gestures", u"play.fill"},
    {ID::window, u"gestures.actions.category.window", u"Gestures", u"macwindow"},
    {ID::system, u"gestures.actions.category.system", u"Gestures", u"gearshape"},
    {ID::automation, u"gestures.actions.category.automation", u"Gestures", u"wand.and.stars"},
    {ID::activeApp, u"gestures.actions.category.active.app", u"Gestures", u"app.badge"},
    {ID::host, u"gestures.actions.title.sorvel", u"Gestures", u"sparkles"},
}};

// No length is passed, so the literal must end in a zero, as u"..." literals do.
QString text(const char16_t *literal) {
    return QString::fromUtf16(literal);
}

// Built once on first use; a function-local static is initialised exactly once even with several threads calling.
const QHash<ActionKind, Metadata> &coreMetadata() {
    static const QHash<ActionKind, Metadata> table = [] {
        QHash<ActionKind, Metadata> result;
        result.reserve(static_cast<qsizetype>(coreRows.size()));
        for (const auto &row : coreRows) {
            // Each kind needs a single row. For a repeated kind the later row would win here,
            // while candidateActions() would offer the action twice, both times with the later
            // title.
            result.insert(row.kind, Metadata{text(row.titleKey), gesturesTable, text(row.systemImage), row.category});
        }
        return result;
    }();
    return table;
}

const QHash<QString, Metadata> &customMetadata() {
    static const QHash<QString, Metadata> table = [] {
        const Metadata openMainWindow{QStringLiteral("gestures.actions.title.sorvel"), gesturesTable,
                                      QStringLiteral("app.dashed"), ID::host};
        const Metadata toggleRecognition{QStringLiteral("gestures.actions.title.toggle.gesture.recognition"),
                                         gesturesTable, QStringLiteral("hand.tap"), ID::host};
        // Stored actions may name the program's own actions by the configured constants or by the plain names
        // older data used; both are recognised.
        QHash<QString, Metadata> result;
        result.reserve(4);
        result.insert(AppConfiguration::GestureActions::openMainWindow, openMainWindow);
        result.insert(AppConfiguration::GestureActions::toggleGestureRecognition, toggleRecognition);
        // If a configured constant equals a plain name, this replaces the entry with the same
        // metadata, so the result does not depend on the constants' values.
        result.insert(QStringLiteral("openMainWindow"), openMainWindow);
        result.insert(QStringLiteral("toggleGestureRecognition"), toggleRecognition);
        return result;
    }();
    return table;
}

// The order of this list becomes the order of templates within each submenu: kinds without a text
// parameter in table order, then the kinds with one, then the program's own actions.
QList<GestureAction> candidateActions() {
    QList<GestureAction> result;
    // Room for 35 rows without a parameter, the five kinds named below and two custom actions. It
    // is only a reservation, so a longer list still works.
    result.reserve(42);
    for (const auto &row : coreRows) {
        // Text kinds are appended by the loop below; without this test they would show up twice in
        // their submenu. A new text kind therefore needs a place in that loop as well as a row in
        // the table.
        if (!ordane::isTextKind(row.kind)) {
            result.append(GestureAction::core(ordane::Action(row.kind)));
        }
    }
    for (const auto kind : {ActionKind::keyboardShortcut, ActionKind::openURL, ActionKind::launchApplication,
                            ActionKind::runShortcut, ActionKind::openFolder}) {
        result.append(GestureAction::core(ordane::Action(kind)));
    }
    // Only the configured constants become templates. The plain names are understood by metadata()
    // but not offered, so each of the two actions appears once.
    result.append(GestureAction::custom(AppConfiguration::GestureActions::openMainWindow));
    result.append(GestureAction::custom(AppConfiguration::GestureActions::toggleGestureRecognition));
    return result;
}

// A text from a file or the clipboard, shown in a line of its own: cleaned as every outside text is, and not so long
// that it pushes the rest of the message away.
QString shownForeignText(const QString &value) {
    constexpr qsizetype longest = 80;
    // Cleaning comes before measuring, so the limit applies to the text that is really shown.
    QString shown = foundation::cleanedOutsideText(value);
    if (shown.size() > longest) {
        // One place is kept for the ellipsis: 100 units become 79 plus the ellipsis, 80 in all. If
        // the 79th unit is the first half of a surrogate pair, 78 are kept and the result has 79.
        qsizetype kept = longest - 1;
        // Never half of a character outside the basic plane.
        if (shown.at(kept - 1).isHighSurrogate()) {
            --kept;
        }
        shown = shown.left(kept) + QChar(0x2026);
    }
    return shown;
}

// An action without a title here (an identifier or a kind this program does not offer) is named by what it is:
// its kind and its value as they were written.
QString unlistedActionName(const GestureAction &action) {
    // This branch has to come first, because the code after it relies on a core action being
    // present.
    if (const auto identifier = action.customIdentifier()) {
        return QStringLiteral("custom (") + shownForeignText(*identifier) + QLatin1Char(')');
    }
    const auto *core = action.coreAction();
    const auto name = ordane::rawValue(core->kind());
    const auto value = core->toJson().value(QStringLiteral("value"));
    // A missing value and an empty string both give the bare kind, so no empty brackets follow the
    // name.
    if (value.isUndefined() || (value.isString() && value.toString().isEmpty())) {
        return name;
    }
    // A value that is not a string is read as an object and written as compact JSON, which has no
    // line breaks or indentation and so fits a one-line summary.
    const auto text = value.isString()
                          ? value.toString()
                          : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return name + QStringLiteral(" (") + shownForeignText(text) + QLatin1Char(')');
}

} // namespace

// idFromRaw() searches this list, so an ID missing here could be written by rawValue() but not
// read back.
const QList<ID> &GestureActionCatalog::allIDs() {
    static const QList<ID> ids{ID::edit, ID::media, ID::window, ID::system, ID::automation, ID::activeApp, ID::host};
    return ids;
}

// The strings must stay distinct, because idFromRaw() returns the first match. The add menu also
// stores them as the submenu's "categoryID" property.
QString GestureActionCatalog::rawValue(ID id) {
    switch (id) {
    case ID::edit:
        return QStringLiteral("edit");
    case ID::media:
        return QStringLiteral("media");
    case ID::window:
        return QStringLiteral("window");
    case ID::system:
        return QStringLiteral("system");
    case ID::automation:
        return QStringLiteral("automation");
    case ID::activeApp:
        return QStringLiteral("activeApp");
    case ID::host:
        return QStringLiteral("host");
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new ID is not handled.
    return {};
}

std::optional<ID> GestureActionCatalog::idFromRaw(const QString &raw) {
    for (const auto id : allIDs()) {
        // The comparison is exact, including case: "activeApp" is found, "activeapp" gives none.
        if (rawValue(id) == raw) {
            return id;
        }
    }
    return std::nullopt;
}

// The parameter of a core action plays no part, so two actions that open different URLs have the
// same identifier. It names a template, not one configured action.
QString GestureActionCatalog::templateIdentifier(const GestureAction &action) {
    if (const auto identifier = action.customIdentifier()) {
        return QStringLiteral("custom.") + *identifier;
    }
    const auto kind = action.coreAction()->kind();
    // Neither kind has a row in coreRows, so no template carries this identifier, and actions of
    // both kinds share it.
    if (kind == ActionKind::windowPlacement || kind == ActionKind::windowMove) {
        return QStringLiteral("core.unknown");
    }
    return QStringLiteral("core.") + ordane::rawValue(kind);
}

std::optional<Metadata> GestureActionCatalog::metadata(const GestureAction &action) {
    // An unknown custom identifier ends in this branch with no metadata; it does not fall through
    // to the lookup by kind.
    if (const auto identifier = action.customIdentifier()) {
        const auto &table = customMetadata();
        if (const auto it = table.constFind(*identifier); it != table.cend()) {
            return *it;
        }
        return std::nullopt;
    }
    const auto &table = coreMetadata();
    if (const auto it = table.constFind(action.coreAction()->kind()); it != table.cend()) {
        return *it;
    }
    return std::nullopt;
}

QList<GestureActionCatalog::TemplateWithCategory> GestureActionCatalog::allTemplates() {
    QList<TemplateWithCategory> result;
    for (const auto &action : candidateActions()) {
        const auto found = metadata(action);
        // The candidates listed now all have metadata. The test keeps a candidate added without a
        // table row out of the menus instead of reading an empty optional.
        if (!found) {
            continue;
        }
        result.append(TemplateWithCategory{
            Template{templateIdentifier(action), action, found->titleKey, found->titleTable, found->systemImage},
            found->category});
    }
    return result;
}

QList<GestureActionCatalog::Category> GestureActionCatalog::categories() {
    QHash<ID, QList<Template>> groups;
    for (const auto &entry : allTemplates()) {
        // Appending keeps the candidates' order within a category. The hash itself has no useful
        // order, which is why the result is assembled from categoryRows below.
        groups[entry.category].append(entry.entry);
    }
    QList<Category> result;
    for (const auto &row : categoryRows) {
        Category category{row.id, text(row.titleKey), text(row.titleTable), text(row.systemImage),
                          groups.value(row.id)};
        // A category without templates is left out, so the add menu gets no empty submenu.
        if (!category.templates.isEmpty()) {
            result.append(std::move(category));
        }
    }
    return result;
}

QString GestureActionCatalog::titleKey(const GestureAction &action) {
    const auto found = metadata(action);
    // The empty key marks an action outside the catalogue. Callers that may meet one should check
    // metadata() before asking for a title, as localizedSummary() does.
    return found ? found->titleKey : QString();
}

QString GestureActionCatalog::titleTable(const GestureAction &action) {
    const auto found = metadata(action);
    return found ? found->titleTable : gesturesTable;
}

QString GestureActionCatalog::systemImage(const GestureAction &action) {
    const auto found = metadata(action);
    return found ? found->systemImage : QStringLiteral("questionmark");
}

QString GestureActionCatalog::localizedTitle(const GestureAction &action, const StringLookup &strings) {
    return strings.string(titleKey(action), titleTable(action));
}

QString GestureActionCatalog::localizedSummary(const GestureAction &action, const StringLookup &strings) {
    // Has to precede the title lookup, which would otherwise be made with an empty key.
    if (!metadata(action)) {
        return unlistedActionName(action);
    }
    const QString title = localizedTitle(action, strings);
    auto parameter = GestureActionConfiguration::parameterValue(action);
    if (parameter && !parameter->isEmpty()) {
        // A shortcut is converted from its stored text to its display form; other parameters
        // appear as they are stored. Reading the kind untested relies on parameterValue() giving
        // text for core actions only.
        if (action.coreAction()->kind() == ActionKind::keyboardShortcut) {
            parameter = ordane::shortcutDisplayText(*parameter);
        }
        // A title T with parameter P reads "T (P)"; without a parameter, or with an empty one, the
        // title stands alone.
        return title + QStringLiteral(" (") + *parameter + QLatin1Char(')');
    }
    return title;
}

QString GestureActionCatalog::localizedSummaryList(const QList<GestureAction> &actions, const StringLookup &strings) {
    QStringList summaries;
    summaries.reserve(actions.size());
    for (const auto &action : actions) {
        summaries.append(localizedSummary(action, strings));
    }
    // An empty list gives an empty string, and a single action has no separator.
    return summaries.join(QStringLiteral(", "));
}

bool GestureActionCatalog::isAvailableOnThisDesktop(const GestureAction &action,
                                                    const ordane::ActionAvailability &availability) {
    const auto *core = action.coreAction();
    // A custom action has no core action and counts as available on any desktop. For a core action
    // only the kind is asked about, so the answer says nothing about its parameter.
    return !core || availability.isAvailable(core->kind());
}

QString GestureActionCatalog::localizedOfferTitle(const GestureAction &action, const StringLookup &strings,
                                                  const ordane::ActionAvailability &availability) {
    const QString title = localizedTitle(action, strings);
    if (isAvailableOnThisDesktop(action, availability)) {
        return title;
    }
    // The title is passed as an argument so that the translated text decides where it stands in
    // the sentence.
    return fillPlaceholders(strings.string(QStringLiteral("gestures.actions.unavailable.title"), gesturesTable),
                            QLocale(), {title});
}

// The message does not depend on the action, so the same text serves as the tip of each
// unavailable item.
QString GestureActionCatalog::localizedUnavailableMessage(const StringLookup &strings) {
    return strings.string(QStringLiteral("gestures.actions.unavailable.message"), gesturesTable);
}

} // namespace sorvel::features
