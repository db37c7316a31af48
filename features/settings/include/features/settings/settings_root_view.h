#pragma once

#include "features/settings/appearance_settings_model.h"
#include "features/settings/general_settings_model.h"
#include "features/settings/gesture_settings_model.h"
#include "features/settings/settings_root_view_model.h"
#include "features/settings/settings_services.h"
#include "features/settings/support_settings_model.h"

#include <QWidget>

class QListWidget;
class QScrollArea;
class QLabel;

namespace sorvel::features {

// The whole content of the settings window: the categories in a sidebar and the selected page beside them. It
// restores the last page, follows requests of the settings navigator (and clears each one it honours), and
// refreshes the permission states and the recogniser snapshot when shown and whenever the program becomes active.
class SettingsRootView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 240;
    static constexpr int detailMinimumWidth = 520;
    static constexpr int detailIdealWidth = 680;
    static constexpr int detailMaximumWidth = 900;

    SettingsRootView(SettingsServices &services, QWidget *parent = nullptr);
    ~SettingsRootView() override;

    SettingsRootViewModel &viewModel() { return m_viewModel; }
    GeneralSettingsModel &generalModel() { return m_general; }
    GestureSettingsModel &gestureModel() { return m_gestures; }
    AppearanceSettingsModel &appearanceModel() { return m_appearance; }

    // Puts `banner` (a notice for the user) above the settings; the view takes it over. Make the banner with this
    // view as its parent: a banner without one that shows itself is a window of its own until it is placed.
    void showAboveContent(QWidget *banner);
    // The page being shown.
    QWidget *currentPage() const { return m_page; }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void refreshRecognizerSnapshot();

private:
    void showCategory(SettingsCategory category);
    void honourNavigatorRequest();
    void refreshFromDesktop();

    SettingsServices &m_services;
    SettingsRootViewModel m_viewModel;
    GeneralSettingsModel m_general;
    GestureSettingsModel m_gestures;
    AppearanceSettingsModel m_appearance;
    std::unique_ptr<SupportSettingsModel> m_support;
    QListWidget *m_sidebar;
    QScrollArea *m_detail;
    QLabel *m_title;
    QWidget *m_page = nullptr;
};

} // namespace sorvel::features
