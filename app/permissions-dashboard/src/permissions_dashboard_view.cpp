/*
 * Assembles the complete permissions page: an optional heading with summary tiles, the
 * PermissionsDashboard itself and an optional refresh row. The constructor splits one
 * configuration into the model's configuration and the row builders and passes both to the
 * dashboard, which it then watches. Each model change recolours the tiles through
 * updateSummaryTiles(). The refresh button works by handing the dashboard a new trigger rather
 * than reading statuses itself.
 */
#include "permissions_dashboard/permissions_dashboard_view.h"

#include "permissions_dashboard/default_rows.h"
#include "permissions_dashboard/default_status_view.h"
#include "permissions_dashboard/permission_button_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvel {

namespace {

// A rounded panel filled and outlined in one colour.
class RoundedPanel final : public QWidget {
public:
    RoundedPanel(QColor fill, QColor outline, QWidget *parent = nullptr)
        : QWidget(parent), m_fill(fill), m_outline(outline) {}

    // Repaints only on a real difference, because this is called for every tile at each model
    // change, and most changes leave the colours alone.
    void setColors(QColor fill, QColor outline) {
        if (fill != m_fill || outline != m_outline) {
            m_fill = fill;
            m_outline = outline;
            update();
        }
    }
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_outline, 1));
        painter.setBrush(m_fill);
        // The pen is one unit wide and centred on the path, so the half unit inset keeps the
        // outline inside the widget. A panel of 100 by 40 draws a rectangle of 99 by 39 starting
        // at 0.5, and the stroke reaches exactly to the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_fill;
    QColor m_outline;
};

void useSecondaryText(QWidget *widget) {
    dashboard_style::setTextColor(widget, dashboard_style::secondaryTextColor(widget->palette()));
}

DashboardLocalization makeLocalization(const PermissionsDashboardView::Configuration &configuration,
                                       const PermissionsDashboardView::Services &services) {
    // The module strings are passed only when supplied, which otherwise leaves the choice to
    // DashboardLocalization.
    if (services.moduleStrings) {
        return {configuration.bundle, configuration.table, services.moduleStrings};
    }
    return {configuration.bundle, configuration.table};
}

} // namespace

// Both sets of texts are resolved through m_localization, and members are initialised in the order
// of their declaration, so the header must declare m_localization ahead of m_copy and m_viewCopy.
PermissionsDashboardView::PermissionsDashboardView(Configuration configuration, Services services, QWidget *parent)
    : QWidget(parent), m_items(configuration.items), m_localization(makeLocalization(configuration, services)),
      m_copy(configuration.copy ? *configuration.copy : Copy::makeDefaultCopy(m_localization)),
      m_viewCopy(configuration.viewCopy ? *configuration.viewCopy : PresentationCopy::standard(m_localization)),
      m_onRefresh(std::move(configuration.onRefresh)) {
    setObjectName(QStringLiteral("permissions-dashboard-view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    if (configuration.showsHeader) {
        layout->addWidget(makeHeading());
    }

    // Filled by position, so the order must follow the declaration of the model's Configuration.
    // Several members of configuration are moved out here and must not be read afterwards; the
    // builders below take two more.
    PermissionsDashboardModel::Configuration model{
        m_items,
        std::move(configuration.checker),
        m_localization,
        m_copy,
        std::move(configuration.statusOptionsProvider),
        std::move(configuration.requestOptionsProvider),
        std::move(configuration.showsItem),
        {}, // errors always show the alert
        configuration.grouping,
        std::move(configuration.itemGroups),
        configuration.refreshPolicy,
    };
    // Also positional. The entries left as {} stay unset, and the dashboard then uses its own
    // defaults for them.
    PermissionsDashboard::Builders builders{
        {},
        [](const Item &item, const Result &status) { return defaultShowsRequestButton(item, status); },
        [](const Item &item, const Result &status) { return defaultShowsOpenSettingsButton(item, status); },
        std::move(configuration.headerBuilder),
        std::move(configuration.emptyStateBuilder),
        &defaultStatusViewBuilder,
        {},
    };
    m_dashboard = new PermissionsDashboard(std::move(model), std::move(builders),
                                           {services.scheduler, services.alertPresenter, services.symbolIcon}, this);
    layout->addWidget(m_dashboard, 1);
    // Runs directly on each change without a coalescer, which is possible because it recolours
    // existing tiles and neither creates nor deletes widgets.
    m_statusObservation = m_dashboard->model().observeChanges([this] { updateSummaryTiles(); });
    // The tiles were made before the dashboard existed and so without any statuses; this brings
    // them in line with the model.
    updateSummaryTiles();

    if (configuration.showsRefreshRow) {
        layout->addWidget(makeRefreshRow(services.symbolIcon));
    }
}

// A new id is made each time because the model ignores a trigger equal to the previous one. The
// m_onRefresh callback therefore runs when the refresh is asked for, not when the answers are in.
void PermissionsDashboardView::refreshAll() {
    m_refreshToken = QUuid::createUuid();
    m_dashboard->setRefreshTrigger(m_refreshToken);
    if (m_onRefresh) {
        m_onRefresh();
    }
}

QWidget *PermissionsDashboardView::makeHeading() {
    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("permissions-heading"));
    auto *layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *title = new QLabel(m_viewCopy.title.text(), heading);
    title->setObjectName(QStringLiteral("permissions-heading-title"));
    title->setFont(dashboard_style::semibold(dashboard_style::title3Font(font())));
    layout->addWidget(title);

    auto *description = new QLabel(m_viewCopy.description.text(), heading);
    description->setObjectName(QStringLiteral("permissions-heading-description"));
    description->setWordWrap(true);
    useSecondaryText(description);
    layout->addWidget(description);

    if (!m_items.isEmpty()) {
        auto *tiles = new QHBoxLayout();
        tiles->setSpacing(10);
        for (const auto &metric : summaryMetrics()) {
            tiles->addWidget(makeSummaryTile(metric), 1);
        }
        // The tiles are created without a parent; adding their layout to the heading's layout
        // makes them children of the heading.
        layout->addLayout(tiles);
    }
    return heading;
}

// Called from makeHeading() before there is a dashboard, when the summary must be drawn up from
// the items and texts alone. Later calls add a test for granted statuses.
QList<PermissionsDashboardView::SummaryMetric> PermissionsDashboardView::summaryMetrics() const {
    if (!m_dashboard) {
        return sorvel::summaryMetrics(m_items, m_copy);
    }
    const auto &model = m_dashboard->model();
    // The qualified name is required, since the member function of the same name hides the free
    // one.
    return sorvel::summaryMetrics(m_items, m_copy, [&model](const Item &item) {
        const auto status = model.currentStatus(item);
        // A result without a value, such as an error or an unsupported type, counts as not
        // granted.
        return status.value() && *status.value() == grantel::PermissionStatus::granted;
    });
}

void PermissionsDashboardView::updateSummaryTiles() {
    for (const auto &metric : summaryMetrics()) {
        // The cast relies on makeSummaryTile() being what fills this map, always with a
        // RoundedPanel. If the heading was not built, the lookup gives null and the metric is
        // passed over.
        if (auto *tile = static_cast<RoundedPanel *>(m_summaryTiles.value(metric.id))) {
            const auto tint = dashboard_style::tintColor(metric.tint, palette());
            tile->setColors(dashboard_style::withOpacity(tint, 0.1), dashboard_style::withOpacity(tint, 0.18));
            tile->setProperty("tint", static_cast<int>(metric.tint));
        }
    }
}

QWidget *PermissionsDashboardView::makeSummaryTile(const SummaryMetric &metric) {
    const auto tint = dashboard_style::tintColor(metric.tint, palette());
    // The opacities must match those in updateSummaryTiles(), or the tiles would change shade at
    // the first update.
    auto *tile = new RoundedPanel(dashboard_style::withOpacity(tint, 0.1), dashboard_style::withOpacity(tint, 0.18));
    tile->setObjectName(QStringLiteral("permissions-summary-") + metric.id);
    tile->setProperty("tint", static_cast<int>(metric.tint));
    // Registered under the metric's id, which is how updateSummaryTiles() finds the tile again;
    // ids must therefore be distinct.
    m_summaryTiles.insert(metric.id, tile);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);

    auto *count = new QLabel(QLocale().toString(static_cast<qlonglong>(metric.count)), tile);
    count->setObjectName(QStringLiteral("permissions-summary-count"));
    count->setFont(dashboard_style::semibold(dashboard_style::title3Font(font())));
    layout->addWidget(count);

    auto *title = new QLabel(metric.title.text(), tile);
    title->setObjectName(QStringLiteral("permissions-summary-title"));
    title->setFont(dashboard_style::semibold(dashboard_style::captionFont(font())));
    title->setWordWrap(true);
    // Allows two lines of wrapped text: with a line spacing of 14 the limit is 28, and longer
    // titles are cut off.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2);
    useSecondaryText(title);
    layout->addWidget(title);
    return tile;
}

QWidget *PermissionsDashboardView::makeRefreshRow(const SymbolIconProvider &symbolIcon) {
    auto *row = new RoundedPanel(palette().color(QPalette::Base),
                                 dashboard_style::withOpacity(dashboard_style::separatorColor(palette()), 0.18), this);
    row->setObjectName(QStringLiteral("permissions-refresh-row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);

    auto *button = new QToolButton(row);
    button->setObjectName(QStringLiteral("permissions-refresh"));
    button->setText(m_viewCopy.refreshLabel.text());
    button->setAccessibleName(m_viewCopy.refreshLabel.text());
    button->setAutoRaise(true);
    if (symbolIcon) {
        button->setIcon(symbolIcon(QStringLiteral("arrow.clockwise")));
    }
    // Decided after the icon has been set, so a missing provider and one that returns a null icon
    // both lead to a button with text only.
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    useSecondaryText(button);
    connect(button, &QToolButton::clicked, this, [this] { refreshAll(); });
    layout->addWidget(button);

    auto *help = new QLabel(m_viewCopy.refreshHelp.text(), row);
    help->setObjectName(QStringLiteral("permissions-refresh-help"));
    help->setFont(dashboard_style::captionFont(font()));
    useSecondaryText(help);
    layout->addWidget(help);
    layout->addStretch(1);
    return row;
}

} // namespace sorvel
