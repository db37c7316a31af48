#pragma once

#include "ordane/action_availability.h"
#include "sorvel/core/gesture_action.h"
#include "sorvel/core/string_lookup.h"

#include <QList>
#include <QString>

#include <optional>

namespace sorvel::features {

// The actions a user can give a gesture, as the screens show them: 40 actions of the action library and the
// program's own two, each with a title (key and string table), a symbol and a category. The tables are constants;
// every member may be called from any thread.
class GestureActionCatalog {
public:
    GestureActionCatalog() = delete;

    // The categories of the add-action menus, in menu order.
    enum class ID { edit, media, window, system, automation, activeApp, host };

    struct Metadata {
        QString titleKey;
        QString titleTable;
        QString systemImage;
        ID category;

        friend bool operator==(const Metadata &, const Metadata &) = default;
    };

    // One entry the user can pick; `action` is what picking it adds (parameterised actions with an empty text).
    struct Template {
        QString id;
        GestureAction action;
        QString titleKey;
        QString titleTable;
        QString systemImage;

        friend bool operator==(const Template &, const Template &) = default;
    };

    struct Category {
        ID id;
        QString titleKey;
        QString titleTable;
        QString systemImage;
        QList<Template> templates;

        friend bool operator==(const Category &, const Category &) = default;
    };

    struct TemplateWithCategory {
        Template entry;
        ID category;
    };

    static const QList<ID> &allIDs();
    static QString rawValue(ID id);
    static std::optional<ID> idFromRaw(const QString &raw);

    // The categories that hold templates, in menu order; built anew on every call.
    static QList<Category> categories();
    // Every template in catalogue order.
    static QList<TemplateWithCategory> allTemplates();

    // "custom.<identifier>", "core.<kind>", or "core.unknown" for the window-request kinds.
    static QString templateIdentifier(const GestureAction &action);
    // None for window-request actions and unknown custom identifiers.
    static std::optional<Metadata> metadata(const GestureAction &action);

    // With the fallbacks of an action the catalogue does not know: the empty key, "Gestures", "questionmark".
    static QString titleKey(const GestureAction &action);
    static QString titleTable(const GestureAction &action);
    static QString systemImage(const GestureAction &action);

    static QString localizedTitle(const GestureAction &action, const StringLookup &strings);
    // The title, followed by " (<parameter>)" when the action has a non-empty parameter. An action the catalogue
    // does not list is named by its kind and value instead ("custom (<identifier>)", "windowMove (<request>)").
    static QString localizedSummary(const GestureAction &action, const StringLookup &strings);
    // The summaries joined with ", ".
    static QString localizedSummaryList(const QList<GestureAction> &actions, const StringLookup &strings);

    // False for an action this desktop cannot run (no counterpart, or its method is missing here, as `availability`
    // answers now): it stays listed, fails when run, and every place that offers or shows it says so.
    static bool isAvailableOnThisDesktop(const GestureAction &action, const ordane::ActionAvailability &availability);
    // The title as the add menus offer it: with the note that the desktop lacks it where it does.
    static QString localizedOfferTitle(const GestureAction &action, const StringLookup &strings,
                                       const ordane::ActionAvailability &availability);
    // The sentence that says an action is not available here ("Gestures" table).
    static QString localizedUnavailableMessage(const StringLookup &strings);
};

} // namespace sorvel::features
