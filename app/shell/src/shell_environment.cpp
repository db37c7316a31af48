/*
 * Collects the program's identity and service addresses into one value; the texts come from
 * preprocessor macros, each of which must expand to a string literal for QStringLiteral to
 * compile.
 */
#include "shell/shell_environment.h"

namespace sorvel::shell {

BuildInformation BuildInformation::current() {
    return BuildInformation{shell::bundleIdentifier,
                            QStringLiteral(SORVEL_VERSION_TEXT),
                            QStringLiteral(SORVEL_BUILD_NUMBER),
                            QStringLiteral(SORVEL_CRASH_REPORTING_DSN),
                            QStringLiteral(SORVEL_UPDATE_FEED_URL),
                            QStringLiteral(SORVEL_SUPPORT_URL),
                            QStringLiteral(SORVEL_WEBSITE_URL)};
}

} // namespace sorvel::shell
