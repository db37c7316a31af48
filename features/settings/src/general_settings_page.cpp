/*
 * Builds the general page: startup, recognition, shortcut and update sections, one below the
 * other. A switch calls its setter in the model, and the model's changed() leads to refresh(),
 * which sets the switches to what the model then reports. A change that failed therefore shows as
 * a switch going back. The shortcut recorder stands outside this circle: it is handed in
 * ready-made, and the model does not take part in it.
 */
#include "features/settings/settings_form.h"
#include "features/settings/settings_pages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>

#include "sorvel/ui/keyboard_shortcut_recorder.h"
#include "sorvel/ui/symbol_icons.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

// Fetches a text of the "Settings" table by its ASCII key.
QString text(const StringLookup &strings, const char *key) {
    return strings.string(QString::fromLatin1(key), QStringLiteral("Settings"));
}

} // namespace

// The recorder may be null, and may be some other widget than a KeyboardShortcutRecorder; both
// cases are handled below. The tray flag is fixed for the life of the page.
GeneralSettingsPage::GeneralSettingsPage(GeneralSettingsModel &model, const StringLookup &strings,
                                         QWidget *shortcutRecorder, QWidget *parent, bool trayAvailable)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("settings-general-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *startup = new SettingsFormSection(text(strings, "settings.general.showdock.header"), this);
    m_launchAtLogin = new QCheckBox(text(strings, "launch.at.login"), startup);
    m_launchAtLogin->setObjectName(QStringLiteral("settings-launch-at-login"));
    // toggled is sent for changes by code as well as by the user, so refresh() has to block it
    // when it sets the box.
    connect(m_launchAtLogin, &QCheckBox::toggled, this, [this](bool on) { m_model.setLaunchAtLoginEnabled(on); });
    startup->addRow(m_launchAtLogin);
    startup->addRow(makeCaptionLabel(text(strings, "settings.general.launch.help"), startup));
    m_showDock = new QCheckBox(text(strings, "settings.general.showdock"), startup);
    m_showDock->setObjectName(QStringLiteral("settings-show-dock-icon"));
    connect(m_showDock, &QCheckBox::toggled, this, [this](bool on) { m_model.setShowDockIcon(on); });
    startup->addRow(m_showDock);
    m_trayAvailable = trayAvailable;
    // Without a tray the box is locked, and the footer below switches to the text for that case.
    // refresh() also shows it ticked then.
    m_showDock->setEnabled(trayAvailable);
    startup->setFooter(
        text(strings, trayAvailable ? "settings.general.showdock.description" : "settings.general.showdock.notray"));
    layout->addWidget(startup);

    auto *recognition = new SettingsFormSection(text(strings, "gesture.controls"), this);
    // The false is just a starting state; refresh() at the end of the constructor sets the real
    // one.
    auto *toggleRow = makeToggleRow(
        QStringLiteral("settings-recognition-toggle"), text(strings, "settings.display.enable.recognition.button"),
        text(strings, "settings.general.recognition.description"), false,
        [this](bool on) { m_model.setRecognitionEnabled(on); }, recognition);
    // The row builder returns the whole row, so the box has to be looked up in it. refresh() uses
    // the pointer without a check: the row must contain a QCheckBox, and the first one found must
    // be the switch.
    m_recognition = toggleRow->findChild<QCheckBox *>();
    recognition->addRow(toggleRow);
    // The warning and its retry button share one widget, so that refresh() can show or hide them
    // together.
    m_captureNote = new QWidget(recognition);
    auto *noteLayout = new QVBoxLayout(m_captureNote);
    noteLayout->setContentsMargins(0, 4, 0, 0);
    noteLayout->setSpacing(8);
    auto *note = new QLabel(text(strings, "settings.general.recognition.capture.unavailable"), m_captureNote);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #E67E00;"));
    noteLayout->addWidget(note);
    auto *retry = new QPushButton(ui::symbolIcon(QStringLiteral("arrow.clockwise")),
                                  text(strings, "settings.general.recognition.retry"), m_captureNote);
    retry->setObjectName(QStringLiteral("settings-recognition-retry"));
    connect(retry, &QPushButton::clicked, this, [this] { m_model.retryCapture(); });
    noteLayout->addWidget(retry, 0, Qt::AlignLeft);
    recognition->addRow(m_captureNote);
    recognition->setFooter(text(strings, "settings.general.recognition.footer"));
    layout->addWidget(recognition);

    auto *shortcuts = new SettingsFormSection(text(strings, "settings.general.shortcuts.header"), this);
    if (shortcutRecorder) {
        // Reparenting puts the recorder into this page's widget tree, which deletes it along with
        // the page.
        shortcutRecorder->setParent(shortcuts);
        QWidget *field = shortcutRecorder;
        // The recorder only records; without this button a shortcut, once set, could never be removed again.
        if (auto *recorder = qobject_cast<ui::KeyboardShortcutRecorder *>(shortcutRecorder)) {
            // A wrapper takes the recorder's place in the form row, so that the recorder and the
            // clear button sit side by side under one label. Another kind of widget is added as it
            // is, without a clear button.
            field = new QWidget(shortcuts);
            auto *row = new QHBoxLayout(field);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            recorder->setParent(field);
            row->addWidget(recorder);
            auto *clear = new QPushButton(text(strings, "settings.general.shortcut.clear"), field);
            clear->setObjectName(QStringLiteral("settings-toggle-recognition-shortcut-clear"));
            // shortcutChanged reports later changes only, so the state at the start has to be read
            // here.
            clear->setEnabled(!recorder->shortcut().isEmpty());
            connect(clear, &QPushButton::clicked, recorder, &ui::KeyboardShortcutRecorder::clearShortcut);
            // The button is the context object of the connection: once it is deleted, the lambda
            // that captured it is no longer called.
            connect(recorder, &ui::KeyboardShortcutRecorder::shortcutChanged, clear,
                    [clear](const QString &shortcut) { clear->setEnabled(!shortcut.isEmpty()); });
            row->addWidget(clear);
        }
        shortcuts->addRow(text(strings, "settings.display.toggle.recognition.label"), field);
    } else {
        // With no recorder the row keeps just its label.
        shortcuts->addRow(new QLabel(text(strings, "settings.display.toggle.recognition.label"), shortcuts));
    }
    shortcuts->addRow(makeCaptionLabel(text(strings, "settings.general.toggle.shortcut.help"), shortcuts));
    shortcuts->setFooter(text(strings, "settings.general.shortcuts.footer"));
    layout->addWidget(shortcuts);

    auto *updates = new SettingsFormSection(text(strings, "stay.up.to.date"), this);
    m_automaticUpdates = new QCheckBox(text(strings, "settings.updates.auto.check.toggle"), updates);
    m_automaticUpdates->setObjectName(QStringLiteral("settings-automatic-updates"));
    // Without an update feed nothing would ever be checked: the switch cannot promise it.
    m_automaticUpdates->setEnabled(m_model.canCheckForUpdates());
    // Stores the choice and nothing more; a check is started by the button below.
    connect(m_automaticUpdates, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setAutomaticallyChecksForUpdates(on); });
    updates->addRow(m_automaticUpdates);
    auto *checkRow = new QWidget(updates);
    auto *checkLayout = new QHBoxLayout(checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free room on the left and pushes the button to the right edge.
    checkLayout->addStretch(1);
    auto *checkNow = new QPushButton(ui::symbolIcon(QStringLiteral("arrow.clockwise.circle")),
                                     text(strings, "settings.updates.check.now.button"), checkRow);
    checkNow->setObjectName(QStringLiteral("settings-check-for-updates"));
    checkNow->setAccessibleName(checkNow->text());
    // Asked once, while the page is built; refresh() does not repeat it.
    checkNow->setEnabled(m_model.canCheckForUpdates());
    connect(checkNow, &QPushButton::clicked, this, [this] { m_model.checkForUpdates(); });
    checkLayout->addWidget(checkNow);
    updates->addRow(checkRow);
    updates->setFooter(text(strings, "receive.release.notifications.automatically"));
    layout->addWidget(updates);
    // Takes up spare height, so that the sections stay together at the top.
    layout->addStretch(1);

    // refresh() also runs once by hand, because the model sends no signal for the state it already
    // has.
    connect(&m_model, &GeneralSettingsModel::changed, this, &GeneralSettingsPage::refresh);
    refresh();
}

// Sets the switches from the model with their signals blocked. Without the blockers setChecked()
// would emit toggled and run the setters, so merely showing a new state could start or stop the
// recognizer or write a preference.
void GeneralSettingsPage::refresh() {
    const QSignalBlocker blockLaunch(m_launchAtLogin);
    const QSignalBlocker blockDock(m_showDock);
    const QSignalBlocker blockRecognition(m_recognition);
    const QSignalBlocker blockUpdates(m_automaticUpdates);
    m_launchAtLogin->setChecked(m_model.launchAtLoginEnabled());
    // Ticked whenever there is no tray, whatever is stored. As the signal is blocked, the stored
    // choice is not overwritten and counts again when a tray is available.
    m_showDock->setChecked(!m_trayAvailable || m_model.showDockIcon());
    m_recognition->setChecked(m_model.recognitionEnabled());
    // Decided anew on each change, so the warning goes once the capture state no longer asks for
    // it.
    m_captureNote->setVisible(m_model.captureState().showsCaptureNote());
    m_automaticUpdates->setChecked(m_model.automaticallyChecksForUpdates());
}

} // namespace sorvel::features
