#pragma once

#include <foundation/scheduler.h>
#include <sorvel/core/string_lookup.h>

#include <QLineEdit>

#include <functional>

namespace sorvel::ui {

// The field in which the user presses a key combination instead of typing it. It shows the combination as this
// desktop names its keys ("Ctrl+Shift+K") and hands the same text to the screen that owns it: `shortcut()` /
// `setShortcut()` and `shortcutChanged` form the two-way binding (a recorded combination emits the signal; text the
// screen sets does not). A press without a modifier, or of a key without a name, is refused: the alert sound, the
// `onInvalidAttempt` callback and a red border that goes away 0.8 s after the last refused press, when a valid
// combination is recorded or when the field loses keyboard focus. It registers no global shortcut.
//
// While the field has keyboard focus every key press belongs to it, combinations that are some menu's shortcut
// included; a plain Tab still moves the focus on, so that the keyboard can leave the field, and once the field
// holds a combination a plain Return goes on to the window (in a sheet it presses the default button).
class KeyboardShortcutRecorder : public QLineEdit {
    Q_OBJECT

public:
    // How long the red border stays after a refused press.
    static constexpr foundation::Duration highlightDuration = std::chrono::milliseconds(800);
    static constexpr qreal highlightBorderWidth = 2.0;
    static constexpr qreal highlightCornerRadius = 5.0;

    // `strings` gives the placeholder and accessibility texts (table "Shared"); the scheduler times the highlight.
    KeyboardShortcutRecorder(const StringLookup &strings, foundation::Scheduler &scheduler, QWidget *parent = nullptr);
    ~KeyboardShortcutRecorder() override;

    QString shortcut() const { return m_shortcut; }
    // Keeps the screen's text and shows it as every shortcut is shown (a stored "⌘T" reads "Ctrl+T"); writing the
    // text already shown changes nothing.
    void setShortcut(const QString &shortcut);

    // Runs on each refused press, after the alert sound.
    void setOnInvalidAttempt(std::function<void()> callback) { m_onInvalidAttempt = std::move(callback); }
    // The alert sound; the desktop's beep unless replaced (tests replace it).
    void setAlertSound(std::function<void()> alertSound) { m_alertSound = std::move(alertSound); }

    bool isShowingInvalidHighlight() const { return m_highlightReset.isPending(); }

    // Takes the recorded combination away, as a screen's clear button asks; announced like a recording, so that whoever
    // keeps the shortcut forgets it too. Nothing happens while the field is empty.
    void clearShortcut();

    // Handles one key press as the field does; answers whether it recorded a combination.
    bool record(int qtKey, Qt::KeyboardModifiers modifiers);

    // Wide enough for the whole combination (or the placeholder): a long one such as Ctrl+Alt+Shift+Super+Page Down
    // must not lose its first keys to the field's edge, least of all at a large display scale.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void shortcutChanged(const QString &shortcut);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showInvalidHighlight();
    void clearInvalidHighlight();
    int widthForShownText() const;

    foundation::Scheduler &m_scheduler;
    std::function<void()> m_onInvalidAttempt;
    std::function<void()> m_alertSound;
    foundation::ScheduledTask m_highlightReset;
    QString m_shortcut;
};

} // namespace sorvel::ui
