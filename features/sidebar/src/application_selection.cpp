/*
 * Asks the user for one application file through the open panel and turns the answer into an
 * AppInfo. The answer comes back through nested callbacks: the panel calls the picker's reply,
 * which resolves the file and then calls the completion.
 */
#include "features/sidebar/application_selection.h"

#include "features/sidebar/application_display_name_resolver.h"

namespace sorvel::features {

void ApplicationPicker::pickApplication(OpenPanelProvider &panel, std::optional<QString> title,
                                        std::optional<QString> prompt, std::optional<QUrl> directoryURL,
                                        std::function<void(std::optional<QUrl>)> reply) {
    OpenPanelProvider::Configuration configuration;
    configuration.allowedContentTypes = {ContentType::application()};
    configuration.message = std::nullopt;
    configuration.directoryURL = std::move(directoryURL);
    configuration.prompt = std::move(prompt);
    configuration.title = std::move(title);
    configuration.canChooseDirectories = false;
    configuration.canChooseFiles = true;
    // The callback owns the reply, so the panel may answer after this function has returned.
    panel.present(configuration, [reply = std::move(reply)](const std::optional<QUrl> &url) { reply(url); });
}

void ApplicationSelectionService::selectApplication(OpenPanelProvider &panel, const StringLookup &strings,
                                                    Completion<std::optional<AppInfo>> completion) {
    const QString shared = QStringLiteral("Shared");
    ApplicationPicker::pickApplication(panel, strings.string(QStringLiteral("select.application"), shared),
                                       strings.string(QStringLiteral("shared.common.button.select"), shared),
                                       applicationsFolder(),
                                       [completion = std::move(completion)](const std::optional<QUrl> &url) {
                                           std::optional<AppInfo> app;
                                           if (url) {
                                               app = ApplicationDisplayNameResolver::appInfo(*url);
                                           }
                                           // No choice and a file that gives no application record
                                           // both end as success with an empty value, so a caller
                                           // has to test the value and not just the outcome.
                                           completion(AsyncResult<std::optional<AppInfo>>::success(std::move(app)));
                                       });
}

} // namespace sorvel::features
