/*
 * Extends the stored names of DefaultsKeys with names defined elsewhere: three exact ones, and a
 * prefix for the shortcuts, since the full names of those depend on what has been recorded.
 */
#include "shell/program_setting_names.h"

#include "features/services/localizer.h"
#include "shell/global_shortcut.h"
#include "shell/keeps_running_notice.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"

namespace sorvel::shell {

SettingNames programSettingNames() {
    SettingNames known = DefaultsKeys::storedNames();
    known.names +=
        {AppConfiguration::Windows::mainAutosaveName, keepsRunningNoticeHidden.name, features::preferredLanguagesKey};
    // One per recorded shortcut, named after it.
    known.prefixes.append(globalShortcutKey(QString()).name);
    return known;
}

} // namespace sorvel::shell
