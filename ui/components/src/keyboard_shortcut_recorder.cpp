#include "sorvel/ui/keyboard_shortcut_recorder.h"

#include "sorvel/ui/shortcut_text.h"

#include <ordane/shortcut_text_parser.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace sorvel::ui {

namespace {
const QString sharedTable = QStringLiteral("Shared");
// The gap a line edit keeps on each side of its text, inside the frame.
constexpr int recorderTextGap = 2;
} // namespace

KeyboardShortcutRecorder::KeyboardShortcutRecorder(const StringLookup &strings, foundation::Scheduler &scheduler,
                                                   QWidget *parent)
    : QLineEdit(parent), m_scheduler(scheduler), m_alertSound([] { QApplication::beep(); }) {
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setPlaceholderText(strings.string(QStringLiteral("shortcuts.recorder.placeholder"), sharedTable));
    setAccessibleName(strings.string(QStringLiteral("shortcuts.recorder.accessibility"), sharedTable));
    setAccessibleDescription(strings.string(QStringLiteral("shortcuts.recorder.accessibility.hint"), sharedTable));
    // A new combination may need more room than the last one: the layout is asked again.
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

KeyboardShortcutRecorder::~KeyboardShortcutRecorder() = default;

void KeyboardShortcutRecorder::setShortcut(const QString &shortcut) {
    m_shortcut = shortcut;
    // Texts stored in older forms ("⌘T", "cmd+t") are shown as this desktop names the keys.
    const QString shown = ordane::shortcutDisplayText(shortcut);
    if (text() != shown) {
        setText(shown);
    }
}

void KeyboardShortcutRecorder::clearShortcut() {
    clearInvalidHighlight();
    if (m_shortcut.isEmpty() && text().isEmpty()) {
        return;
    }
    m_shortcut.clear();
    clear();
    Q_EMIT shortcutChanged(QString());
}

bool KeyboardShortcutRecorder::record(int qtKey, Qt::KeyboardModifiers modifiers) {
    const RecordedKeyPress press = recordKeyPress(qtKey, modifiers);
    switch (press.kind) {
    case RecordedKeyPress::Kind::modifierOnly:
        return false;
    case RecordedKeyPress::Kind::refused:
        if (m_alertSound) {
            m_alertSound();
        }
        if (m_onInvalidAttempt) {
            m_onInvalidAttempt();
        }
        showInvalidHighlight();
        return false;
    case RecordedKeyPress::Kind::recorded:
        m_shortcut = press.text;
        setText(press.text);
        clearInvalidHighlight();
        Q_EMIT shortcutChanged(press.text);
        return true;
    }
    return false;
}

bool KeyboardShortcutRecorder::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
        // A plain Tab moves the focus on, so that the keyboard can always leave the field.
        if (keyEvent->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
            return QLineEdit::event(event);
        }
        // Once a combination is recorded, a plain Return or Enter is no attempt at another one (without a modifier it
        // would be refused): it goes on to the window as it does from any field, and in a sheet presses the default
        // button, so that the keyboard confirms what it has just recorded. With a modifier it is recorded.
        const bool confirms = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
        if (confirms && modifiers == Qt::NoModifier && !m_shortcut.isEmpty()) {
            event->ignore();
            return false;
        }
        // A plain Escape is refused like any key without a modifier, and then goes on as it would elsewhere: it
        // closes the sheet or window the field sits in.
        if (keyEvent->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress) {
                record(keyEvent->key(), keyEvent->modifiers());
            }
            event->ignore();
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the key before any shortcut sees it: a combination is recorded instead of triggering a menu
            // item, and a plain key (Delete, say) is refused instead of deleting something elsewhere.
            event->accept();
            return true;
        }
        // Handled here, before QWidget's focus chain would take Shift+Tab.
        keyPressEvent(keyEvent);
        return true;
    }
    return QLineEdit::event(event);
}

int KeyboardShortcutRecorder::widthForShownText() const {
    const QString shown = text().isEmpty() ? placeholderText() : text();
    const QMargins gaps = textMargins();
    const QMargins contents = contentsMargins();
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    const int inner = fontMetrics().horizontalAdvance(shown) + 2 * recorderTextGap + cursorWidth + gaps.left() +
                      gaps.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, QLineEdit::sizeHint().height()), this)
        .width();
}

QSize KeyboardShortcutRecorder::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    hint.setWidth(std::max(hint.width(), widthForShownText()));
    return hint;
}

QSize KeyboardShortcutRecorder::minimumSizeHint() const {
    QSize hint = QLineEdit::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), widthForShownText()));
    return hint;
}

void KeyboardShortcutRecorder::keyPressEvent(QKeyEvent *event) {
    record(event->key(), event->modifiers());
    event->accept();
}

void KeyboardShortcutRecorder::focusOutEvent(QFocusEvent *event) {
    clearInvalidHighlight();
    QLineEdit::focusOutEvent(event);
}

void KeyboardShortcutRecorder::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (!isShowingInvalidHighlight()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0xff, 0x3b, 0x30));
    pen.setWidthF(highlightBorderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = highlightBorderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), highlightCornerRadius,
                            highlightCornerRadius);
}

// The field shows a recording, not editable text: no selection, no cursor placement, only focus.
void KeyboardShortcutRecorder::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void KeyboardShortcutRecorder::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void KeyboardShortcutRecorder::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}

void KeyboardShortcutRecorder::showInvalidHighlight() {
    // Replacing the handle cancels the previous reset: one reset is pending at most, 0.8 s after the last refusal.
    // The task dies with the field, so a reset never reaches a field that is gone.
    m_highlightReset = m_scheduler.schedule(highlightDuration, [this] { clearInvalidHighlight(); });
    update();
}

void KeyboardShortcutRecorder::clearInvalidHighlight() {
    if (m_highlightReset.isPending()) {
        m_highlightReset.cancel();
    }
    m_highlightReset = {};
    update();
}

} // namespace sorvel::ui
