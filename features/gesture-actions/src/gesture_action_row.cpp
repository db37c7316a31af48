/*
 * Gathers the symbol name and texts for one action row, taking the title and symbol from the
 * catalog and the parameter text ready-made from the caller.
 */
#include "features/gesture_actions/gesture_action_row.h"

#include "features/gesture_actions/gesture_action_catalog.h"

#include "features/services/localizer.h"

#include <QLocale>

namespace sorvel::features {

GestureActionRowContent GestureActionRowContent::make(const GestureAction &action,
                                                      const std::optional<QString> &parameterDescription,
                                                      const StringLookup &strings) {
    GestureActionRowContent content;
    content.systemImage = GestureActionCatalog::systemImage(action);
    content.title = GestureActionCatalog::localizedTitle(action, strings);
    content.parameterDescription = parameterDescription;
    // Joins title and parameter into one phrase, such as "Open Folder, Music" with the plain
    // pattern. The pattern goes through the string lookup so that a translation can change it.
    // Without a parameter the title stands alone, with no dangling comma.
    content.accessibilityLabel =
        parameterDescription ? fillPlaceholders(strings.string(QStringLiteral("%@, %@"), QStringLiteral("Localizable")),
                                                QLocale(), {content.title, *parameterDescription})
                             : content.title;
    content.accessibilityHint = strings.string(QStringLiteral("gestures.actions.row.hint"), QStringLiteral("Gestures"));
    return content;
}

} // namespace sorvel::features
