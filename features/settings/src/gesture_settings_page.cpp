/*
 * Builds the gestures page and, as a widget of its own, the sensitivity section placed at its end.
 * Both work on the same model and listen to its changed() separately, each refreshing just its own
 * controls. User input goes to the model first, and the controls then take their state from there.
 * The sliders count in whole steps, so values are multiplied by the step on the way in and divided
 * by it on the way back.
 */
#include "features/gesture-list/gesture_import_summary.h"
#include "features/services/modifier_icon_strip.h"
#include "features/settings/settings_form.h"
#include "features/settings/settings_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>

#include "sorvel/ui/symbol_icons.h"
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace sorvel::features {

namespace {

// Short form for texts of the "Settings" table; the key is taken as Latin-1.
QString text(const StringLookup &strings, const char *key) {
    return strings.string(QString::fromLatin1(key), QStringLiteral("Settings"));
}

// Makes the label for a changing number. Digits of equal width and a minimum width keep the text,
// and the slider beside it, from shifting while the value changes.
QLabel *makeValueLabel(QWidget *parent) {
    auto *label = makeCaptionLabel(QString(), parent);
    label->setWordWrap(false);
    label->setMinimumWidth(48);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = label->font();
    // The hint helps the font matcher to find a fixed-width font where no family called
    // "monospace" is installed.
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    label->setFont(font);
    return label;
}

// The sliders work in whole steps; the value shown and stored is the step times its size.
QSlider *makeSlider(const QString &identifier, double minimum, double maximum, double step, QWidget *parent) {
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(identifier);
    // Rounded, since a division such as 0.3 / 0.1 gives slightly less than 3 and a bare cast would
    // lose a step. For example, limits of 5 and 50 with a step of 5 would give positions 1 to 10.
    slider->setRange(static_cast<int>(std::lround(minimum / step)), static_cast<int>(std::lround(maximum / step)));
    slider->setSingleStep(1);
    // Qt's default page step is 10, so a click beside the knob would jump ten steps at once.
    slider->setPageStep(1);
    slider->setMinimumWidth(180);
    return slider;
}

// The slider gets the stretch and so takes the spare width. Adding both widgets to the layout also
// makes them children of the row, whatever parent they were created with.
QWidget *sliderRow(QSlider *slider, QLabel *value, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return row;
}

} // namespace

// Lays out a slider with a help text for each threshold and the reset button, then connects to the
// model and fills in the stored values.
AdvancedGestureSensitivitySection::AdvancedGestureSensitivitySection(GestureSettingsModel &model,
                                                                     const StringLookup &strings, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(strings) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsFormSection(text(strings, "settings.general.sensitivity.header"), this);
    layout->addWidget(section);

    const double step = GestureSettingsModel::thresholdStep;
    m_movement =
        makeSlider(QStringLiteral("settings-sensitivity-movement-slider"), GestureSettingsModel::movementMinimum,
                   GestureSettingsModel::movementMaximum, step, section);
    m_movement->setAccessibleName(text(strings, "settings.general.sensitivity.movement"));
    m_movementText = makeValueLabel(section);
    // Connected after makeSlider() has set the range, so that the slider's first adjustment to its
    // minimum is not stored as a user's choice.
    connect(m_movement, &QSlider::valueChanged, this,
            [this, step](int value) { m_model.setGestureMinMovementThreshold(value * step); });
    section->addRow(text(strings, "settings.general.sensitivity.movement"),
                    sliderRow(m_movement, m_movementText, section));
    section->addRow(makeCaptionLabel(text(strings, "settings.general.sensitivity.movement.help"), section));

    m_direction =
        makeSlider(QStringLiteral("settings-sensitivity-direction-slider"), GestureSettingsModel::directionMinimum,
                   GestureSettingsModel::directionMaximum, step, section);
    m_direction->setAccessibleName(text(strings, "settings.general.sensitivity.direction"));
    m_directionText = makeValueLabel(section);
    // The slider reports a position, not pixels; multiplying by the step gives the threshold to
    // store.
    connect(m_direction, &QSlider::valueChanged, this,
            [this, step](int value) { m_model.setGestureDirectionChangeThreshold(value * step); });
    section->addRow(text(strings, "settings.general.sensitivity.direction"),
                    sliderRow(m_direction, m_directionText, section));
    section->addRow(makeCaptionLabel(text(strings, "settings.general.sensitivity.direction.help"), section));

    auto *reset = new QPushButton(ui::symbolIcon(QStringLiteral("arrow.counterclockwise")),
                                  text(strings, "settings.general.sensitivity.reset"), section);
    reset->setObjectName(QStringLiteral("settings-sensitivity-reset"));
    // No control is touched here: the model's changed() brings the new values back through
    // refresh().
    connect(reset, &QPushButton::clicked, this, [this] { m_model.resetGestureThresholds(); });
    section->addRow(reset);
    // Keeps the button at the left instead of letting it fill the row.
    section->rows()->setAlignment(reset, Qt::AlignLeft);
    section->setFooter(text(strings, "settings.general.sensitivity.description"));

    connect(&m_model, &GestureSettingsModel::changed, this, &AdvancedGestureSensitivitySection::refresh);
    refresh();
}

// Shows the stored thresholds. The blockers keep setValue() from reporting back: a threshold lying
// between two steps would otherwise be replaced by a whole step as soon as the section is shown.
void AdvancedGestureSensitivitySection::refresh() {
    const QSignalBlocker blockMovement(m_movement);
    const QSignalBlocker blockDirection(m_direction);
    const double step = GestureSettingsModel::thresholdStep;
    const auto movement = m_model.gestureMinMovementThreshold();
    const auto direction = m_model.gestureDirectionChangeThreshold();
    // A stored value outside the slider's range leaves the knob at the end but the text shows the real value.
    m_movement->setValue(clampedSliderPosition(*m_movement, movement / step));
    m_direction->setValue(clampedSliderPosition(*m_direction, direction / step));
    m_movementText->setText(GestureSettingsModel::pixelText(movement, m_strings));
    m_directionText->setText(GestureSettingsModel::pixelText(direction, m_strings));
    // The slider's own value is a count of steps, which would mislead when read aloud, so
    // assistive tools get the pixel text too. It must come after the labels have been set.
    m_movement->setAccessibleDescription(m_movementText->text());
    m_direction->setAccessibleDescription(m_directionText->text());
}

// Adds the sections in the order they appear and ends with a first refresh(), which needs the
// switch, the picker, both stepper buttons and the timeout label to exist.
GestureSettingsPage::GestureSettingsPage(GestureSettingsModel &model, const StringLookup &strings, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(strings) {
    setObjectName(QStringLiteral("settings-gestures-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *controls = new SettingsFormSection(text(strings, "gesture.controls"), this);
    auto *toggleRow = makeToggleRow(
        QStringLiteral("settings-activate-app-toggle"), text(strings, "settings.general.activate.app.toggle"),
        text(strings, "settings.general.activate.app.help"), false,
        [this](bool on) { m_model.setActivateAppUnderCursorOnRightClick(on); }, controls);
    // The switch is looked up inside the finished row. refresh() relies on it being there, so the
    // row must hold a QCheckBox.
    m_activate = toggleRow->findChild<QCheckBox *>();
    controls->addRow(toggleRow);
    layout->addWidget(controls);

    auto *modifiers = new SettingsFormSection(text(strings, "settings.general.modifiers.header"), this);
    m_modifiers = new QComboBox(modifiers);
    m_modifiers->setObjectName(QStringLiteral("settings-global-modifiers"));
    for (const auto choice : GestureSettingsModel::modifierChoices()) {
        // The raw key bits are stored with the item as uint; refresh() searches for them with the
        // same type and has to keep doing so.
        m_modifiers->addItem(requiredModifierKeysDisplayName(choice, strings), static_cast<uint>(choice.rawValue()));
    }
    // activated is sent for a choice by the user, not when refresh() sets the index. The index
    // fits modifierChoices() because the items were added in that order; an extra or sorted item
    // would break the match.
    connect(m_modifiers, &QComboBox::activated, this, [this](int index) {
        m_model.setGlobalRequiredModifierKeys(GestureSettingsModel::modifierChoices().at(index));
    });
    modifiers->addRow(strings.string(QStringLiteral("settings.general.modifiers.label"), QStringLiteral("Settings")),
                      m_modifiers);
    layout->addWidget(modifiers);

    auto *timeout = new SettingsFormSection(text(strings, "settings.gesture.timeout.header"), this);
    auto *timeoutRow = new QWidget(timeout);
    auto *timeoutLayout = new QHBoxLayout(timeoutRow);
    timeoutLayout->setContentsMargins(0, 0, 0, 0);
    timeoutLayout->setSpacing(12);
    // A stepper without a text field of its own: the formatted value beside it says what is set.
    m_timeoutDown = new QToolButton(timeoutRow);
    m_timeoutDown->setArrowType(Qt::DownArrow);
    m_timeoutDown->setObjectName(QStringLiteral("settings-gesture-timeout-decrement"));
    m_timeoutUp = new QToolButton(timeoutRow);
    m_timeoutUp->setArrowType(Qt::UpArrow);
    m_timeoutUp->setObjectName(QStringLiteral("settings-gesture-timeout-increment"));
    m_timeoutDown->setAccessibleName(text(strings, "settings.gesture.timeout.label"));
    m_timeoutUp->setAccessibleName(text(strings, "settings.gesture.timeout.label"));
    // Steps from the model's value and not from the text beside it, so the rounding of the text
    // does not creep into the setting.
    connect(m_timeoutDown, &QToolButton::clicked, this, [this] {
        m_model.setGestureTimeoutSeconds(GestureSettingsModel::steppedTimeout(m_model.gestureTimeoutSeconds(), -1));
    });
    // The same with direction 1; the upper limit is kept by steppedTimeout().
    connect(m_timeoutUp, &QToolButton::clicked, this, [this] {
        m_model.setGestureTimeoutSeconds(GestureSettingsModel::steppedTimeout(m_model.gestureTimeoutSeconds(), 1));
    });
    timeoutLayout->addWidget(m_timeoutDown);
    // A box layout has one spacing for the entire row, so this also holds for the button already
    // added. The arrows stand 2 apart, and the wider gap before the value is added separately.
    timeoutLayout->setSpacing(2);
    timeoutLayout->addWidget(m_timeoutUp);
    timeoutLayout->addSpacing(10);
    m_timeoutText = makeValueLabel(timeoutRow);
    timeoutLayout->addWidget(m_timeoutText);
    timeout->addRow(text(strings, "settings.gesture.timeout.label"), timeoutRow);
    timeout->addRow(makeCaptionLabel(text(strings, "settings.gesture.timeout.help"), timeout));
    layout->addWidget(timeout);

    // Handed the same model, so both widgets show the same settings. The section follows changed()
    // by itself and refresh() below leaves it out.
    layout->addWidget(new AdvancedGestureSensitivitySection(m_model, strings, this));
    layout->addStretch(1);

    connect(&m_model, &GestureSettingsModel::changed, this, &GestureSettingsPage::refresh);
    refresh();
}

// Brings the switch, the picker and the timeout row in line with the model. The switch's signal is
// blocked, since setChecked() would otherwise send the value straight back to the model.
void GestureSettingsPage::refresh() {
    const QSignalBlocker blockActivate(m_activate);
    const QSignalBlocker blockModifiers(m_modifiers);
    m_activate->setChecked(m_model.activateAppUnderCursorOnRightClick());
    // A stored combination of several keys is none of the choices: the picker then shows no item.
    m_modifiers->setCurrentIndex(
        m_modifiers->findData(static_cast<uint>(m_model.globalRequiredModifierKeys().rawValue())));
    // An arrow is greyed out once its limit is reached: at the minimum just the up arrow works, at
    // the maximum just the down arrow.
    m_timeoutDown->setEnabled(m_model.gestureTimeoutSeconds() > GestureSettingsModel::timeoutMinimum);
    m_timeoutUp->setEnabled(m_model.gestureTimeoutSeconds() < GestureSettingsModel::timeoutMaximum);
    // Shown with one decimal, while the comparisons above use the exact value.
    m_timeoutText->setText(GestureSettingsModel::formattedTimeout(m_model.gestureTimeoutSeconds(), m_strings));
}

} // namespace sorvel::features
