/*
 * Shows the gesture quick-start card in one of three forms: a checklist while steps remain, a
 * completion notice, or a single button that brings the notice back. rebuild() picks the form from
 * m_status and m_isCollapsed and replaces the whole content widget, so shown widgets are not
 * updated in place. setStatus() brings in progress from outside, the hide and reopen buttons flip
 * m_isCollapsed, and these paths all end in rebuild(). Granting and dismissing go out through the
 * two callbacks, and the card does not change its own form when they run.
 */
#include "features/gesture-list/gestures_onboarding_card.h"

#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/card_surface.h"
#include "sorvel/ui/styled_label.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/symbol_image.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel::features {

using ui::AppColor;
using ui::StyledLabel;
using ui::TextStyle;

// rebuild() reads the status, the strings and m_layout, so it has to come last here. The callbacks
// are called without a check when their button is clicked, and an empty std::function throws when
// called, so pass real ones.
GesturesOnboardingCard::GesturesOnboardingCard(GesturesOnboardingStatus status,
                                               std::function<void()> onGrantAccessibilityPermission,
                                               std::function<void()> onDismiss, const StringLookup &strings,
                                               QWidget *parent)
    : QWidget(parent), m_status(status), m_onGrant(std::move(onGrantAccessibilityPermission)),
      m_onDismiss(std::move(onDismiss)), m_strings(strings) {
    setObjectName(QStringLiteral("gestures-onboarding-card"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QString GesturesOnboardingCard::text(const char *key) const {
    return m_strings.string(QString::fromLatin1(key), QStringLiteral("Onboarding"));
}

// An equal status returns early, which keeps the present widgets and any keyboard focus on them.
// m_isCollapsed is left alone: a card hidden when complete, then set incomplete, then complete
// again, comes back collapsed.
void GesturesOnboardingCard::setStatus(const GesturesOnboardingStatus &status) {
    if (status == m_status) {
        return;
    }
    m_status = status;
    rebuild();
}

// Shared by the checklist and the completion notice; both get the close button from here, and it
// runs the same callback as the dismiss button of the checklist.
QWidget *GesturesOnboardingCard::header(QWidget *parent) {
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(8);
    titles->addWidget(new StyledLabel(text("onboarding.quickstart.title"), TextStyle::headline, QFont::DemiBold,
                                      AppColor::SystemRole::primary, header));
    auto *subtitle = new StyledLabel(text("onboarding.quickstart.subtitle"), TextStyle::subheadline, QFont::Normal,
                                     AppColor::SystemRole::secondary, header);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    // The stretch of 1 gives the titles all the spare width, so the close button stays at the far
    // edge and the subtitle has room to wrap.
    row->addLayout(titles, 1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("onboarding-close"));
    close->setIcon(ui::symbolIcon(QStringLiteral("xmark")));
    close->setAutoRaise(true);
    close->setFixedSize(44, 44);
    close->setToolTip(text("onboarding.dismiss.button"));
    // The button shows only an icon, so a screen reader needs this name to announce it.
    close->setAccessibleName(text("onboarding.dismiss.button"));
    connect(close, &QToolButton::clicked, this, [this] { m_onDismiss(); });
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

void GesturesOnboardingCard::rebuild() {
    // Deleting the old content also deletes its child widgets and takes it out of m_layout.
    // Pointers into the former content dangle after this call, so look widgets up again by object
    // name.
    delete m_content;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    if (!m_status.allComplete()) {
        column->addWidget(header(body));
        auto *description = new StyledLabel(text("onboarding.quickstart.card.description"), TextStyle::subheadline,
                                            QFont::Normal, AppColor::SystemRole::secondary, body);
        description->setWordWrap(true);
        column->addWidget(description);
        auto *steps = new QVBoxLayout;
        steps->setSpacing(6);
        // One row per step, in display order. The id becomes the object name of the step's widget
        // and has to stay unique among them for a lookup to find the right one.
        const struct {
            bool done;
            const char *key;
            const char *id;
        } items[] = {
            {m_status.hasAccessibilityPermission, "onboarding.quickstart.card.item.accessibility",
             "onboarding-step-accessibility"},
            {m_status.hasRegisteredApp, "onboarding.quickstart.card.item.app", "onboarding-step-app"},
            {m_status.hasCompletedGesture, "onboarding.quickstart.card.item.gesture", "onboarding-step-gesture"},
        };
        for (const auto &item : items) {
            auto *step = new QWidget(body);
            step->setObjectName(QString::fromLatin1(item.id));
            // A dynamic property that tells the state of the step without reading its icon. It is
            // set once, as a new status builds new step widgets.
            step->setProperty("done", item.done);
            auto *stepRow = new QHBoxLayout(step);
            stepRow->setContentsMargins(0, 0, 0, 0);
            stepRow->setSpacing(8);
            stepRow->addWidget(
                new ui::SymbolImage(item.done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 14,
                                    item.done ? AppColor::SystemRole::accent : AppColor::SystemRole::secondary, step),
                0, Qt::AlignTop);
            // The middle column can be narrow: a step wraps rather than being cut off.
            auto *label =
                new StyledLabel(text(item.key), TextStyle::footnote, QFont::DemiBold,
                                item.done ? AppColor::SystemRole::secondary : AppColor::SystemRole::primary, step);
            label->setWordWrap(true);
            stepRow->addWidget(label, 1);
            steps->addWidget(step);
        }
        column->addLayout(steps);
        auto *buttons = new QHBoxLayout;
        if (!m_status.hasAccessibilityPermission) {
            auto *grant = new QPushButton(text("onboarding.accessibility.step.button"), body);
            grant->setObjectName(QStringLiteral("onboarding-grant"));
            // The click only runs the callback. The step stays open and this button stays until
            // setStatus() delivers a status with the permission set.
            connect(grant, &QPushButton::clicked, this, [this] { m_onGrant(); });
            buttons->addWidget(grant);
        }
        // A quiet button, framed only under the pointer or the keyboard focus (a flat push button shows neither).
        auto *dismiss = new QToolButton(body);
        dismiss->setText(text("onboarding.dismiss.button"));
        dismiss->setObjectName(QStringLiteral("onboarding-dismiss"));
        dismiss->setAutoRaise(true);
        // A tool button takes focus from the Tab key only by default; StrongFocus adds focus by
        // click.
        dismiss->setFocusPolicy(Qt::StrongFocus);
        connect(dismiss, &QToolButton::clicked, this, [this] { m_onDismiss(); });
        buttons->addWidget(dismiss);
        buttons->addStretch();
        column->addLayout(buttons);
    } else if (!m_isCollapsed) {
        column->addWidget(header(body));
        auto *done = new QHBoxLayout;
        // Icon and label share one fixed colour here, where the checklist uses system roles.
        done->addWidget(new ui::SymbolImage(QStringLiteral("checkmark.seal.fill"), 14, QColor(52, 199, 89), body));
        done->addWidget(new StyledLabel(text("onboarding.quickstart.card.complete.short"), TextStyle::subheadline,
                                        QFont::DemiBold, QColor(52, 199, 89), body));
        done->addStretch();
        column->addLayout(done);
        auto *hide = new QPushButton(ui::symbolIcon(QStringLiteral("chevron.up")),
                                     text("onboarding.quickstart.card.hide"), body);
        hide->setObjectName(QStringLiteral("onboarding-hide"));
        connect(hide, &QPushButton::clicked, this, [this] {
            // The flag has to change before rebuild(), which chooses its branch from it.
            m_isCollapsed = true;
            rebuild();
        });
        column->addWidget(hide, 0, Qt::AlignLeft);
    } else {
        // The collapsed form has no header, so neither closing nor dismissing is offered until the
        // notice is reopened.
        auto *reopen = new QToolButton(body);
        reopen->setIcon(ui::symbolIcon(QStringLiteral("checkmark.seal")));
        reopen->setText(text("onboarding.quickstart.card.reopen"));
        reopen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        reopen->setObjectName(QStringLiteral("onboarding-reopen"));
        reopen->setAutoRaise(true);
        reopen->setFocusPolicy(Qt::StrongFocus);
        connect(reopen, &QToolButton::clicked, this, [this] {
            m_isCollapsed = false;
            rebuild();
        });
        column->addWidget(reopen, 0, Qt::AlignLeft);
    }
    // The new surface is a child of the card and is remembered in m_content, which is what the
    // next rebuild() deletes.
    m_content = new ui::CardSurface(ui::AppAppearance::Colors::controlBackground, 0.12, body, this);
    m_layout->addWidget(m_content);
}

} // namespace sorvel::features
