#pragma once

#include "sorvel/core/string_lookup.h"

#include <QFrame>

class QPushButton;

namespace sorvel::ui {

// A strip that says a paste is waiting for the program that owns the clipboard, with a button that cancels it.
// Hidden while nothing waits; while shown, the widget it watches over (`busyArea`) shows the busy cursor.
class ClipboardWaitNote final : public QFrame {
    Q_OBJECT
public:
    ClipboardWaitNote(const StringLookup &strings, QWidget *busyArea, QWidget *parent = nullptr);

    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }

Q_SIGNALS:
    void cancelRequested();

private:
    QWidget *m_busyArea;
    QPushButton *m_cancel = nullptr;
    bool m_waiting = false;
};

} // namespace sorvel::ui
