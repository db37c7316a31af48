/*
 * Builds the strip at the bottom of the sidebar: a one-pixel divider above a row holding the
 * settings button. Everything is set up in the constructor, and a click goes straight to the view
 * model, so the view keeps no state beyond its widgets.
 */
#include "features/sidebar/sidebar_footer_view.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/focus_ring.h"
#include "sorvel/ui/symbol_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

SidebarFooterView::SidebarFooterView(ApplicationSidebarViewModel &model, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidebar-footer"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    auto *row = new QHBoxLayout();
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    // Takes up the free width, which pushes the button to the trailing edge.
    row->addStretch();
    m_settings = new QToolButton(this);
    m_settings->setObjectName(QStringLiteral("sidebar-footer-settings-button"));
    m_settings->setAutoRaise(true);
    m_settings->setFixedSize(32, 32);
    m_settings->setIcon(ui::symbolIcon(QStringLiteral("gearshape")));
    m_settings->setIconSize(QSize(18, 18));
    m_settings->setFont(ui::AppAppearance::FontStyle::badge());
    // The button shows only an icon, so this text serves as both tooltip and accessible name. It
    // is looked up once, when the footer is built.
    const QString label = model.text(QStringLiteral("shared.common.action.opensettings"));
    m_settings->setToolTip(label);
    m_settings->setAccessibleName(label);
    // The model is the receiver, so Qt drops the connection when either side is destroyed.
    connect(m_settings, &QToolButton::clicked, &model, &ApplicationSidebarViewModel::openSettings);
    // The style's own mark on a raised-on-hover button is too faint to find on a dark desktop.
    ui::FocusRing::attach(*m_settings);
    row->addWidget(m_settings);
    column->addLayout(row);
}

} // namespace sorvel::features
