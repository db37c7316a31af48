#include "sorvel/ui/clipboard_wait_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sorvel::ui {

ClipboardWaitNote::ClipboardWaitNote(const StringLookup &strings, QWidget *busyArea, QWidget *parent)
    : QFrame(parent), m_busyArea(busyArea) {
    setObjectName(QStringLiteral("clipboard-wait-note"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    auto *label = new QLabel(strings.string(QStringLiteral("clipboard.wait.reading"), QStringLiteral("Shared")), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 1);
    m_cancel = new QPushButton(strings.string(QStringLiteral("clipboard.wait.cancel"), QStringLiteral("Shared")), this);
    m_cancel->setObjectName(QStringLiteral("clipboard-wait-cancel"));
    // The rest of the area shows the busy cursor; the way out must not.
    m_cancel->setCursor(Qt::ArrowCursor);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ClipboardWaitNote::cancelRequested);
    hide();
}

void ClipboardWaitNote::setWaiting(bool waiting) {
    if (waiting == m_waiting) {
        return;
    }
    m_waiting = waiting;
    setVisible(waiting);
    // Only this area's cursor: the rest of the program stays usable while the paste waits.
    if (m_busyArea) {
        if (waiting) {
            m_busyArea->setCursor(Qt::BusyCursor);
        } else {
            m_busyArea->unsetCursor();
        }
    }
}

} // namespace sorvel::ui
