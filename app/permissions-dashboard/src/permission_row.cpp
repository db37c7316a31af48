/*
 * Lays out one permission as a row: icon, title, optional accessory and buttons on top, then
 * description, status and relaunch hint. The constructor builds the parts that stay the same and
 * ends in applyState, which fills in those that depend on the status. Later changes come through
 * setState, which stores the new state and runs applyState again. Clicks go out through callbacks
 * in the configuration; the row itself requests nothing.
 */
#include "permissions_dashboard/permission_row.h"

#include "permissions_dashboard/dashboard_presentation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

namespace {

constexpr int iconSize = 28;

// The disc and both buttons share this colour, which follows the requirement and not the current
// status.
QColor tint(const PermissionsDashboardItem &item, const QPalette &palette) {
    return dashboard_style::tintColor(requirementTint(item.requirement), palette);
}

// The symbol on a tinted disc; without a themed icon the title's initial keeps the row recognisable.
QPixmap iconPixmap(const PermissionsDashboardItem &item, const SymbolIconProvider &symbolIcon, const QWidget &widget) {
    // The pixmap is allocated in device pixels but drawn in logical ones: at a ratio of 2 it is 56
    // pixels wide while the painter still works in 28 units. Without this the icon would blur on
    // dense screens.
    const auto ratio = widget.devicePixelRatioF();
    QPixmap pixmap(QSize(iconSize, iconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dashboard_style::withOpacity(tint(item, widget.palette()), 0.12));
    painter.drawEllipse(QRectF(0, 0, iconSize, iconSize));

    // Both an empty provider and a provider that returns a null icon lead to the initial being
    // drawn.
    const auto icon = symbolIcon ? symbolIcon(rowSymbolName(item)) : QIcon();
    if (!icon.isNull()) {
        // An inset of 7 on each side leaves a 14 by 14 symbol centred on the 28 unit disc.
        icon.paint(&painter, QRect(7, 7, iconSize - 14, iconSize - 14));
    } else {
        painter.setPen(dashboard_style::secondaryTextColor(widget.palette()));
        painter.setFont(dashboard_style::semibold(widget.font()));
        painter.drawText(QRectF(0, 0, iconSize, iconSize), Qt::AlignCenter, item.title.text().left(1).toUpper());
    }
    return pixmap;
}

// The button is owned by the parent. Without an icon provider it simply shows its label.
QPushButton *makeButton(const QString &symbol, const QString &label, const QString &identifier,
                        const SymbolIconProvider &symbolIcon, QWidget *parent) {
    auto *button = new QPushButton(label, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(label);
    if (symbolIcon) {
        button->setIcon(symbolIcon(symbol));
    }
    button->setFont(dashboard_style::calloutFont(parent->font()));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Layout order matters here: applyState finds the status by its index, counting the top line and
// the optional description before it.
PermissionRow::PermissionRow(Configuration configuration, QWidget *parent)
    : QFrame(parent), m_configuration(std::move(configuration)) {
    const auto &item = m_configuration.item;
    const auto &copy = m_configuration.copy;
    setObjectName(QStringLiteral("permission-row-") + item.id.stableIdentifier());
    setAccessibleName(item.title.text());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 6 + 6, 20, 6 + 6);
    m_layout->setSpacing(6);

    auto *topLine = new QHBoxLayout();
    topLine->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("permission-icon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(iconPixmap(item, m_configuration.symbolIcon, *this));
    // Makes the chosen symbol name readable from outside, since the pixmap no longer tells which
    // one was used.
    icon->setProperty("symbolName", rowSymbolName(item));
    topLine->addWidget(icon);

    auto *title = new QLabel(item.title.text(), this);
    title->setObjectName(QStringLiteral("permission-title"));
    title->setWordWrap(true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch of 1 gives spare width to the title and pushes accessory and buttons to the far
    // edge.
    topLine->addWidget(title, 1);

    if (m_configuration.accessory) {
        // The row takes ownership of the accessory, so it is deleted together with the row.
        m_configuration.accessory->setParent(this);
        topLine->addWidget(m_configuration.accessory);
    }

    auto *controls = new QHBoxLayout();
    controls->setSpacing(8);
    m_openSettingsButton = makeButton(QStringLiteral("gear"), copy.openSettingsLabel.text(),
                                      openSettingsButtonIdentifier(item.id), m_configuration.symbolIcon, this);
    m_requestButton = makeButton(QStringLiteral("hand.raised"), copy.requestLabel.text(),
                                 requestButtonIdentifier(item.id), m_configuration.symbolIcon, this);
    // The prominent button: filled with the requirement's tint.
    auto prominent = m_requestButton->palette();
    prominent.setColor(QPalette::Button, tint(item, palette()));
    prominent.setColor(QPalette::ButtonText, Qt::white);
    m_requestButton->setPalette(prominent);
    // Has the background painted from the palette, in addition to what the style draws for the
    // button.
    m_requestButton->setAutoFillBackground(true);
    auto bordered = m_openSettingsButton->palette();
    bordered.setColor(QPalette::ButtonText, tint(item, palette()));
    m_openSettingsButton->setPalette(bordered);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("permission-progress-") + item.id.stableIdentifier());
    // Equal minimum and maximum put the bar in its busy mode, as a request has no measurable
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(36, 8);
    // The callbacks are looked up at the time of the click, and an empty one makes the click do
    // nothing. Having the row as context ends the connection when the row is destroyed.
    connect(m_openSettingsButton, &QPushButton::clicked, this, [this] {
        if (m_configuration.openSettings) {
            m_configuration.openSettings();
        }
    });
    connect(m_requestButton, &QPushButton::clicked, this, [this] {
        if (m_configuration.request) {
            m_configuration.request();
        }
    });
    controls->addWidget(m_openSettingsButton);
    controls->addWidget(m_requestButton);
    controls->addWidget(m_progress);
    topLine->addLayout(controls);
    m_layout->addLayout(topLine);

    // Whether this label exists shifts the status position by one, so applyState repeats the same
    // test.
    if (item.description) {
        auto *description = new QLabel(item.description->text(), this);
        description->setObjectName(QStringLiteral("permission-description"));
        description->setWordWrap(true);
        description->setFont(dashboard_style::calloutFont(font()));
        dashboard_style::setTextColor(description, dashboard_style::secondaryTextColor(palette()));
        m_layout->addWidget(description);
    }

    // The status label's place; filled by applyState.
    m_layout->addSpacing(0);

    if (showsRelaunchHint(item.id)) {
        auto *hint = new QWidget(this);
        hint->setObjectName(QStringLiteral("permission-relaunch-hint"));
        auto *hintLayout = new QHBoxLayout(hint);
        hintLayout->setContentsMargins(0, 0, 0, 0);
        hintLayout->setSpacing(6);
        const auto hintFont = dashboard_style::caption2Font(font());
        if (m_configuration.symbolIcon) {
            const auto symbol = m_configuration.symbolIcon(QStringLiteral("arrow.triangle.2.circlepath"));
            if (!symbol.isNull()) {
                auto *hintIcon = new QLabel(hint);
                // The symbol is as tall as a line of the hint's font, so both scale together.
                const int side = QFontMetrics(hintFont).height();
                hintIcon->setPixmap(symbol.pixmap(side, side));
                hintLayout->addWidget(hintIcon);
            }
        }
        auto *hintText = new QLabel(copy.relaunchHintLabel.text(), hint);
        hintText->setFont(hintFont);
        dashboard_style::setTextColor(hintText, dashboard_style::secondaryTextColor(palette()));
        hintLayout->addWidget(hintText);
        hintLayout->addStretch(1);
        m_layout->addWidget(hint);
    }

    // Has to come last: it uses the buttons, the progress bar and the placeholder created above.
    applyState();
}

// Updates the existing row in place; title, icon, description and hint are not rebuilt.
void PermissionRow::setState(const grantel::PermissionStatusResult &status, bool isRequesting) {
    m_configuration.status = status;
    m_configuration.isRequesting = isRequesting;
    applyState();
}

// Replaces the status view and refreshes the visibility of buttons and progress bar. It can run
// any number of times, because each run leaves exactly one item in the status position.
void PermissionRow::applyState() {
    const auto &item = m_configuration.item;
    const auto &status = m_configuration.status;

    // The top line is at 0, so the status is at 1 without a description and at 2 with one. A new
    // item placed above the status must be counted here too.
    const int statusIndex = 1 + (item.description ? 1 : 0);
    if (m_statusView) {
        m_layout->removeWidget(m_statusView);
        // Deleted at once and not deferred, so a custom status view must not cause a setState from
        // inside its own event handler.
        delete std::exchange(m_statusView, nullptr);
    } else {
        // The placeholder spacing item added in the constructor.
        delete m_layout->takeAt(statusIndex);
    }
    // The builder makes a new view for each state, so views need no way to update themselves.
    if (m_configuration.statusViewBuilder) {
        m_statusView =
            m_configuration.statusViewBuilder(item, status, m_configuration.copy, m_configuration.localization);
    }
    // An empty widget stands in when there is no builder or it returns null. It keeps the position
    // filled, so the next run does not take the relaunch hint or a missing item instead.
    if (!m_statusView) {
        m_statusView = new QWidget();
    }
    m_statusView->setParent(this);
    m_layout->insertWidget(statusIndex, m_statusView, 0, Qt::AlignLeft);
    // A widget given a parent after that parent was shown stays hidden until told otherwise.
    m_statusView->show();

    // A rule left empty hides its button; otherwise it is asked again on each change of status.
    m_openSettingsButton->setVisible(m_configuration.showsOpenSettingsButton &&
                                     m_configuration.showsOpenSettingsButton(item, status));
    m_requestButton->setVisible(m_configuration.showsRequestButton && m_configuration.showsRequestButton(item, status));
    // Depends on the request flag alone, so the bar can be visible next to the buttons.
    m_progress->setVisible(m_configuration.isRequesting);
}

// The separator is drawn after the frame so that it lies on top of it.
void PermissionRow::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(dashboard_style::withOpacity(dashboard_style::separatorColor(palette()), 0.6));
    // The half pixel centres the line on the last pixel row: at a height of 60 it runs at 59.5. It
    // starts and ends 20 pixels in, in line with the row's content margins.
    painter.drawLine(QPointF(20, height() - 0.5), QPointF(width() - 20, height() - 0.5));
}

} // namespace sorvel
