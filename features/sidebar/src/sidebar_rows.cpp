/*
 * Provides the widgets the sidebar list is made of: the row for all applications, the row for one
 * application and the header above the applications. Each lays itself out once from the model or
 * flag passed to its constructor, so changed content needs a new widget. What can change
 * afterwards is the selected state of a row and, in the application row, the colours when the
 * palette changes.
 */
#include "features/sidebar/sidebar_rows.h"

#include "features/services/label_elision.h"
#include "features/services/modifier_icon_strip.h"

#include "foundation/outside_text.h"
#include "sorvel/ui/app_color.h"
#include "sorvel/ui/plain_text.h"
#include "sorvel/ui/symbol_image.h"
#include "sorvel/ui/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace sorvel::features {

namespace {
// Shared by both kinds of row so that they have the same minimum height.
constexpr int rowMinimumHeight = 44;

// Scales the existing alpha instead of replacing it, so a colour that is already translucent gets
// fainter still: alpha 0.5 with opacity 0.6 gives 0.3.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QPixmap iconPixmap(const QIcon &icon, int size, qreal ratio, double opacity) {
    QPixmap source = icon.pixmap(QSize(size, size), ratio);
    // Full opacity needs no repainting, and a null pixmap cannot be painted on, so both return the
    // source as it is.
    if (opacity >= 1.0 || source.isNull()) {
        return source;
    }
    // source.size() counts device pixels. Copying the ratio as well keeps the result at the same
    // logical size: a 20-point icon at ratio 2 is 40 by 40 pixels, still shown at 20. The fill is
    // needed because a new pixmap starts with undefined content.
    QPixmap faded(source.size());
    faded.setDevicePixelRatio(source.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, source);
    return faded;
}
} // namespace

SidebarGlobalRow::SidebarGlobalRow(const SidebarGlobalRowModel &model, const StringLookup &strings, QWidget *parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("sidebar-global-row"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 8, 4);
    layout->setSpacing(8);
    m_symbol = new ui::SymbolImage(QStringLiteral("square.grid.2x2"), 16, ui::AppColor::SystemRole::secondary, this);
    m_symbol->setFixedSize(20, 20);
    layout->addWidget(m_symbol);
    m_title = new QLabel(this);
    ui::setPlainLabelText(*m_title, model.title);
    layout->addWidget(m_title);
    layout->addStretch();
    // With no required modifiers there is no strip at all, so later code cannot count on one being
    // there.
    if (!model.requiredModifiers.isEmpty()) {
        m_strip = new ModifierIconStrip(model.requiredModifiers, palette().color(QPalette::PlaceholderText),
                                        palette().color(QPalette::WindowText), strings, this);
        layout->addWidget(m_strip);
    }
    setMinimumHeight(rowMinimumHeight);
    setAccessibleName(model.accessibilityLabel);
    // Has to come after the symbol and title exist, since it sets the colour of one and the font
    // of the other.
    setSelected(model.isSelected);
}

void SidebarGlobalRow::setSelected(bool selected) {
    m_model.isSelected = selected;
    m_symbol->setColor(selected ? ui::AppColor::SystemRole::primary : ui::AppColor::SystemRole::secondary);
    m_title->setFont(ui::textStyleFont(ui::TextStyle::body, font(), selected ? QFont::Medium : QFont::Normal));
}

ApplicationListRow::ApplicationListRow(const ApplicationListRowModel &model, const QIcon &icon, QWidget *parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("sidebar-app-row-") + model.app.bundleIdentifier);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 5, 8, 5);
    layout->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(20, 20);
    m_icon->setPixmap(iconPixmap(icon, 20, devicePixelRatioF(), model.iconOpacity));
    layout->addWidget(m_icon);
    m_name = new QLabel(this);
    m_name->setFont(ui::textStyleFont(ui::TextStyle::body, font()));
    // The name comes from outside the program, so it is cleaned before display, and shortened when
    // the row is too narrow. The stretch factor below gives the label the spare width.
    setElidedText(*m_name, foundation::cleanedOutsideText(model.app.displayName));
    layout->addWidget(m_name, 1);
    if (!model.statusMark.isEmpty()) {
        m_statusMark = new QLabel(this);
        ui::setPlainLabelText(*m_statusMark, model.statusMark);
        m_statusMark->setObjectName(QStringLiteral("sidebar-app-row-status"));
        m_statusMark->setFont(ui::textStyleFont(ui::TextStyle::caption, font(), QFont::DemiBold));
        // The mark is a short word, so the longer hint is offered as its tooltip.
        m_statusMark->setToolTip(ui::plainTextToolTip(model.accessibilityHint));
        m_statusMark->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(m_statusMark);
    }
    layout->addSpacing(8);
    if (!model.modifierIcons.isEmpty()) {
        auto *keys = new QHBoxLayout();
        keys->setSpacing(4);
        for (const auto &symbol : model.modifierIcons) {
            auto *label = new QLabel(modifierGlyph(symbol), this);
            label->setObjectName(QStringLiteral("sidebar-app-row-modifier-") + symbol);
            label->setFont(ui::textStyleFont(ui::TextStyle::caption, font()));
            keys->addWidget(label);
            // The labels belong to the row as their parent; this list only lets applyColors reach
            // them again.
            m_modifiers.append(label);
        }
        layout->addLayout(keys);
    }
    setMinimumHeight(rowMinimumHeight);
    setAccessibleName(foundation::cleanedOutsideText(model.app.displayName));
    setAccessibleDescription(model.accessibilityHint);
    // Must follow the creation of the name and modifier labels, which it recolours.
    applyColors();
}

// Records the state only; unlike SidebarGlobalRow, the icon, fonts and colours stay as they are.
void ApplicationListRow::setSelected(bool selected) {
    m_model.isSelected = selected;
}

void ApplicationListRow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // applyColors writes fixed colours into the labels, and those would not follow a new theme by
    // themselves. Setting the labels' palettes does not change the row's own, so this does not
    // trigger itself.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void ApplicationListRow::applyColors() {
    // Starts from the row's palette, not the label's, so repeated calls do not fade the text
    // further. With opacity 0.55 an opaque colour ends at 0.55 each time; reading back the label's
    // colour would give about 0.30 on the second call.
    const QColor text = withOpacity(palette().color(QPalette::WindowText), m_model.nameOpacity);
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, text);
    m_name->setPalette(namePalette);
    const QColor secondary = withOpacity(palette().color(QPalette::PlaceholderText), m_model.modifiersOpacity);
    for (QLabel *label : std::as_const(m_modifiers)) {
        QPalette keyPalette = label->palette();
        keyPalette.setColor(QPalette::WindowText, secondary);
        label->setPalette(keyPalette);
    }
}

ApplicationSidebarHeader::ApplicationSidebarHeader(bool isEmpty, const StringLookup &strings, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sidebar-apps-header"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 10, 8, 2);
    layout->setSpacing(8);
    auto *title =
        new QLabel(strings.string(QStringLiteral("shared.sidebar.apps.section.title"), QStringLiteral("Shared")), this);
    title->setFont(ui::textStyleFont(ui::TextStyle::footnote, font(), QFont::DemiBold));
    title->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title);
    // Both branches add the stretch: with no applications it pushes the "empty" text to the
    // trailing edge, otherwise it keeps the title at the leading one.
    if (isEmpty) {
        layout->addStretch();
        auto *empty = new QLabel(
            strings.string(QStringLiteral("shared.sidebar.apps.section.empty"), QStringLiteral("Shared")), this);
        empty->setFont(ui::textStyleFont(ui::TextStyle::footnote, font()));
        empty->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(empty);
    } else {
        layout->addStretch();
    }
}

} // namespace sorvel::features
