/*
 * Builds the appearance page and keeps it in step with its model. A control writes to the model,
 * the model emits changed(), and refresh() copies the stored values back into the controls and has
 * rebuildPreview() draw new sample thumbnails. The controls hold no state of their own, so a value
 * changed by a reset button takes the same way back as one set by a slider. refresh() blocks the
 * sliders' signals, which is what keeps this circle from feeding on itself.
 */
#include "features/settings/settings_form.h"
#include "features/settings/settings_pages.h"

#include "pellum/gestures_image_view.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QIcon>

#include "sorvel/ui/symbol_icons.h"
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sorvel::features {

namespace {

// Looks a key up in the "Settings" table. Keys are read as Latin-1, so they have to stay plain
// ASCII identifiers.
QString text(const StringLookup &strings, const char *key) {
    return strings.string(QString::fromLatin1(key), QStringLiteral("Settings"));
}

// The reset button of the roundness row; the width row keeps the same room empty so that both sliders line up.
constexpr int resetButtonSize = 28;

QLabel *makeValueLabel(QWidget *parent) {
    auto *label = makeCaptionLabel(QString(), parent);
    // The label has a fixed width, so a wrapping text would break into a second line and make the
    // row taller.
    label->setWordWrap(false);
    // One width for both value texts, whatever they read, so that the sliders before them end at the same place.
    label->setFixedWidth(std::max(56, label->fontMetrics().horizontalAdvance(QStringLiteral("00 px")) + 4));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

constexpr QSize swatchSize(28, 16);

// Drawn once for each common display scale, so that the icon picks a sharp picture on every screen rather than
// one drawn at scale 1 and enlarged.
QIcon colorSwatch(const QColor &color) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        // At ratio 2 the pixmap is 56 by 32 real pixels, while its device pixel ratio keeps the
        // painter's coordinates at 28 by 16. The drawing below therefore needs no scaling of its
        // own.
        QPixmap pixmap(swatchSize * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap starts with undefined content. Without this fill the corners outside the
        // rounded shape, and the ground under a translucent colour, could show leftover pixels.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.setBrush(color);
        // The half-pixel inset keeps the outline inside the picture: the rectangle runs from 0.5
        // to 27.5 across, and a pen of width 1 then covers 0 to 28.
        painter.drawRoundedRect(QRectF(QPointF(0.5, 0.5), QSizeF(swatchSize) - QSizeF(1, 1)), 4, 4);
        // Painting has to be finished before the icon takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Slider positions are whole steps of the roundness.
int roundnessPosition(double roundness) {
    // Rounded, because a quotient can land just below the whole number it stands for: 0.3 / 0.1
    // gives 2.9999999999999996, which a plain cast would turn into 2.
    return static_cast<int>(std::lround(roundness / AppearanceSettingsModel::roundnessStep));
}

} // namespace

// Creates the rows from top to bottom and connects the controls to the model. The first refresh()
// comes last because it touches the sliders, both value labels, the colour button and the preview,
// which must exist by then.
AppearanceSettingsSection::AppearanceSettingsSection(AppearanceSettingsModel &model, const StringLookup &strings,
                                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(strings) {
    setObjectName(QStringLiteral("settings-appearance-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Not the page's own name: the window already shows "Appearance" above the page.
    auto *section = new SettingsFormSection(text(strings, "settings.display.stroke.header"), this);
    layout->addWidget(section);

    m_color = new QPushButton(section);
    m_color->setObjectName(QStringLiteral("settings-appearance-color"));
    m_color->setAccessibleName(text(strings, "settings.display.gesture.color"));
    m_color->setIconSize(swatchSize);
    // The dialog is opened without blocking and deletes itself when closed, so nothing here keeps
    // a pointer to it. colorSelected is sent on acceptance only, which means that a cancelled
    // dialog leaves the stored colour as it was.
    connect(m_color, &QPushButton::clicked, this, [this] {
        auto *dialog = new QColorDialog(m_model.gestureColor(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QColorDialog::colorSelected, this,
                [this](const QColor &color) { m_model.setGestureColor(color); });
        dialog->open();
    });
    section->addRow(text(strings, "settings.display.gesture.color"), m_color);

    auto *widthRow = new QWidget(section);
    auto *widthLayout = new QHBoxLayout(widthRow);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    widthLayout->setSpacing(12);
    m_lineWidth = new QSlider(Qt::Horizontal, widthRow);
    m_lineWidth->setObjectName(QStringLiteral("settings-appearance-line-width"));
    // The range is set before valueChanged is connected. A new slider stands at 0, and a minimum
    // above that moves it; with the connection already made, this move would be stored as if the
    // user had chosen it.
    m_lineWidth->setRange(static_cast<int>(AppearanceSettingsModel::lineWidthMinimum),
                          static_cast<int>(AppearanceSettingsModel::lineWidthMaximum));
    m_lineWidth->setMinimumWidth(180);
    m_lineWidth->setAccessibleName(text(strings, "settings.display.line.width"));
    connect(m_lineWidth, &QSlider::valueChanged, this, [this](int value) { m_model.setGestureLineWidth(value); });
    widthLayout->addWidget(m_lineWidth, 1);
    m_lineWidthText = makeValueLabel(widthRow);
    widthLayout->addWidget(m_lineWidthText);
    // Spacing plus button: a layout puts no spacing next to a spacer item.
    widthLayout->addSpacing(widthLayout->spacing() + resetButtonSize);
    section->addRow(text(strings, "settings.display.line.width"), widthRow);

    auto *roundnessBox = new QWidget(section);
    auto *roundnessLayout = new QVBoxLayout(roundnessBox);
    roundnessLayout->setContentsMargins(0, 0, 0, 0);
    roundnessLayout->setSpacing(8);
    auto *sliderLine = new QWidget(roundnessBox);
    auto *sliderLayout = new QHBoxLayout(sliderLine);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->setSpacing(12);
    m_roundness = new QSlider(Qt::Horizontal, sliderLine);
    m_roundness->setObjectName(QStringLiteral("settings-appearance-corner-slider"));
    // The range is counted in steps, so it goes through the same conversion as the value. As with
    // the width slider, it has to be in place before the signal is connected.
    m_roundness->setRange(roundnessPosition(AppearanceSettingsModel::roundnessMinimum),
                          roundnessPosition(AppearanceSettingsModel::roundnessMaximum));
    m_roundness->setMinimumWidth(180);
    m_roundness->setAccessibleName(text(strings, "settings.display.corner.roundness"));
    // The reverse of roundnessPosition(): with a step of 0.1, position 15 would be stored as 1.5.
    connect(m_roundness, &QSlider::valueChanged, this, [this](int position) {
        m_model.setGestureCornerRoundness(position * AppearanceSettingsModel::roundnessStep);
    });
    sliderLayout->addWidget(m_roundness, 1);
    m_roundnessText = makeValueLabel(sliderLine);
    sliderLayout->addWidget(m_roundnessText);
    auto *resetCorner = new QToolButton(sliderLine);
    resetCorner->setObjectName(QStringLiteral("settings-appearance-corner-reset"));
    resetCorner->setIcon(ui::symbolIcon(QStringLiteral("arrow.uturn.backward")));
    // When no picture is found for the symbol, the arrow character keeps the button from being
    // blank.
    if (resetCorner->icon().isNull()) {
        resetCorner->setText(QStringLiteral("↺"));
    }
    resetCorner->setAutoRaise(true);
    resetCorner->setFixedSize(resetButtonSize, resetButtonSize);
    resetCorner->setAccessibleName(text(strings, "settings.display.corner.roundness.reset"));
    resetCorner->setToolTip(resetCorner->accessibleName());
    // Goes through the model like a slider move; the knob and the text follow when changed() calls
    // refresh().
    connect(resetCorner, &QToolButton::clicked, this,
            [this] { m_model.setGestureCornerRoundness(AppearanceSettingsModel::defaultRoundness); });
    sliderLayout->addWidget(resetCorner);
    roundnessLayout->addWidget(sliderLine);
    auto *ends = new QWidget(roundnessBox);
    auto *endsLayout = new QHBoxLayout(ends);
    endsLayout->setContentsMargins(0, 0, 0, 0);
    endsLayout->addWidget(makeCaptionLabel(text(strings, "settings.display.corner.roundness.sharp"), ends));
    endsLayout->addStretch(1);
    endsLayout->addWidget(makeCaptionLabel(text(strings, "settings.display.corner.roundness.round"), ends));
    roundnessLayout->addWidget(ends);
    // Both rows right-aligned at one width, so that the two sliders start and end at the same place whatever the
    // texts around them measure.
    const int sliderRowWidth = std::max(widthRow->sizeHint().width(), roundnessBox->sizeHint().width());
    // The common width comes from size hints taken after both rows were filled, since a hint
    // covers just the widgets added so far. Move this up and the rows could end up narrower than
    // their content.
    widthRow->setMinimumWidth(sliderRowWidth);
    roundnessBox->setMinimumWidth(sliderRowWidth);
    section->addRow(text(strings, "settings.display.corner.roundness"), roundnessBox);
    section->addRow(makeCaptionLabel(text(strings, "settings.display.corner.roundness.help"), section));

    auto *previewBox = new QWidget(section);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 8, 0, 0);
    previewLayout->setSpacing(12);
    auto *previewTitle = new QLabel(text(strings, "settings.display.preview.title"), previewBox);
    QFont titleFont = previewTitle->font();
    titleFont.setWeight(QFont::DemiBold);
    previewTitle->setFont(titleFont);
    previewLayout->addWidget(previewTitle);
    m_preview = new QWidget(previewBox);
    m_preview->setObjectName(QStringLiteral("settings-appearance-preview"));
    // rebuildPreview() casts this layout back to QHBoxLayout, so the two places have to change
    // together.
    auto *thumbnails = new QHBoxLayout(m_preview);
    thumbnails->setContentsMargins(0, 0, 0, 0);
    thumbnails->setSpacing(16);
    previewLayout->addWidget(m_preview);
    section->addRow(previewBox);
    section->addRow(makeCaptionLabel(text(strings, "settings.display.preview.note"), section));

    auto *reset = new QPushButton(ui::symbolIcon(QStringLiteral("arrow.counterclockwise")),
                                  text(strings, "settings.display.reset.defaults"), section);
    reset->setObjectName(QStringLiteral("settings-appearance-reset"));
    connect(reset, &QPushButton::clicked, this, [this] { m_model.reset(); });
    section->addRow(reset);
    // Without an alignment the button could be stretched over the whole row.
    section->rows()->setAlignment(reset, Qt::AlignLeft);
    section->setFooter(text(strings, "settings.display.preview.description"));
    layout->addStretch(1);

    connect(&m_model, &AppearanceSettingsModel::changed, this, &AppearanceSettingsSection::refresh);
    refresh();
}

// Copies the model into the controls. The blockers matter: setValue() would otherwise emit
// valueChanged and write the slider's whole steps back, so that a stored width of 3.5 would become
// 3 just by showing the page.
void AppearanceSettingsSection::refresh() {
    const QSignalBlocker blockWidth(m_lineWidth);
    const QSignalBlocker blockRoundness(m_roundness);
    const auto width = m_model.gestureLineWidth();
    const auto roundness = m_model.gestureCornerRoundness();
    // Infinity or NaN has no slider position; the knob then stays where it is, while the label
    // still gets the stored value.
    if (std::isfinite(width)) {
        m_lineWidth->setValue(clampedSliderPosition(*m_lineWidth, std::trunc(width)));
    }
    if (std::isfinite(roundness)) {
        m_roundness->setValue(clampedSliderPosition(*m_roundness, roundness / AppearanceSettingsModel::roundnessStep));
    }
    // The labels are given the value itself, not the knob's position, so a value beyond the
    // slider's range stays readable.
    m_lineWidthText->setText(AppearanceSettingsModel::lineWidthText(width, m_strings));
    m_roundnessText->setText(AppearanceSettingsModel::roundnessText(roundness));
    const auto color = m_model.gestureColor();
    m_color->setIcon(colorSwatch(color));
    // The same form the model stores: eight digits when the colour is translucent, six when it is
    // opaque.
    m_color->setText(color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper());
    rebuildPreview();
}

// Replaces the thumbnails with new ones in the current width and colour. It runs on each
// refresh(), so also at each step while a slider is dragged.
void AppearanceSettingsSection::rebuildPreview() {
    auto *layout = static_cast<QHBoxLayout *>(m_preview->layout());
    // takeAt() hands over ownership of the item but not of its widget, hence the two deletes. The
    // closing stretch is an item without a widget; deleting its null pointer does nothing, and the
    // stretch is added again below.
    while (auto *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto width = m_model.gestureLineWidth();
    // A width that is no finite number cannot be drawn, so the samples use the default one
    // instead.
    const auto lineWidth = std::isfinite(width) ? width : AppearanceSettingsModel::defaultLineWidth;
    for (const auto &sample : AppearanceSettingsModel::samplePatterns()) {
        auto *frame = new QWidget(m_preview);
        // A plain widget paints no background of its own; this gives each sample a tile in the
        // palette's button colour.
        frame->setAutoFillBackground(true);
        frame->setBackgroundRole(QPalette::Button);
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(6, 6, 6, 6);
        frameLayout->addWidget(
            new pellum::GesturesImageView(sample, 112, 68, lineWidth, m_model.gestureColor(), 1.0, true, frame));
        layout->addWidget(frame);
    }
    layout->addStretch(1);
}

} // namespace sorvel::features
