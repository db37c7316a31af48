#pragma once

#include "features/sidebar/application_sidebar_view_model.h"

#include <QWidget>

class QToolButton;

namespace sorvel::features {

// The bar at the bottom of the sidebar with one control: the gear that opens the settings on their general page.
class SidebarFooterView final : public QWidget {
    Q_OBJECT

public:
    SidebarFooterView(ApplicationSidebarViewModel &model, QWidget *parent = nullptr);

    QToolButton *settingsButton() const { return m_settings; }

private:
    QToolButton *m_settings;
};

} // namespace sorvel::features
