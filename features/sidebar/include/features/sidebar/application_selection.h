#pragma once

#include "features/services/open_panel_provider.h"

#include "sorvel/core/application_selection_providing.h"
#include "sorvel/core/string_lookup.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace sorvel::features {

// An open panel that accepts only installed applications, that is desktop entries (".desktop" files).
class ApplicationPicker {
public:
    ApplicationPicker() = delete;

    // Title and prompt are set only when given; the reply is the chosen entry's URL, or none when cancelled.
    static void pickApplication(OpenPanelProvider &panel, std::optional<QString> title, std::optional<QString> prompt,
                                std::optional<QUrl> directoryURL, std::function<void(std::optional<QUrl>)> reply);
};

// Lets the user choose an installed application in the system's applications folder and makes its record.
class ApplicationSelectionService {
public:
    ApplicationSelectionService() = delete;

    // Where the panel opens: the folder of the system's installed desktop entries.
    static QUrl applicationsFolder() { return QUrl::fromLocalFile(QStringLiteral("/usr/share/applications")); }

    // None when the user cancels or the chosen file describes no application.
    static void selectApplication(OpenPanelProvider &panel, const StringLookup &strings,
                                  Completion<std::optional<AppInfo>> completion);
};

// The live provider the shell hands to the sidebar: the selection service over the program's panel and texts,
// which must outlive it.
class ApplicationSelectionServiceAdapter final : public ApplicationSelectionProviding {
public:
    ApplicationSelectionServiceAdapter(OpenPanelProvider &panel, const StringLookup &strings)
        : m_panel(panel), m_strings(strings) {}

    void selectApplication(Completion<std::optional<AppInfo>> completion) override {
        ApplicationSelectionService::selectApplication(m_panel, m_strings, std::move(completion));
    }

private:
    OpenPanelProvider &m_panel;
    const StringLookup &m_strings;
};

// Stands in where no provider was handed down: selects nothing, so the command is offered without effect.
class DefaultMissingAppSelectionProvider final : public ApplicationSelectionProviding {
public:
    void selectApplication(Completion<std::optional<AppInfo>> completion) override {
        completion(AsyncResult<std::optional<AppInfo>>::success(std::nullopt));
    }
};

} // namespace sorvel::features
