#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace sorvel::shell {

// Stops the notices of new owners of PRIMARY and CLIPBOARD that Qt's clipboard asks for on its own connection. Every
// selection another program makes (a terminal takes PRIMARY at a click) and every copy anywhere would wake Qt's
// reader thread and then the GUI thread, for nothing: the program reads another program's clipboard straight from
// the X server when it pastes or imports, and its own copies still reach other programs and lose the clipboard as
// before (the server tells the owner itself). What Qt kept the notices for, the list of formats another program's
// selection offers, goes stale without them: `refreshSelectionFormats` makes Qt read it again. Other selections Qt
// follows (the compositing manager's) keep their notices.
//
// Answers the window of Qt's that took the notices (Qt creates it with the application, under the root), to send
// refreshes to; nothing off X11 or without XFixes.
std::optional<unsigned long> stopSelectionOwnerEvents();

// Has Qt forget the formats it last saw offered for PRIMARY and CLIPBOARD by another program, so that its next read
// asks the owner of the moment: a notice of a new owner, sent to `qtWindow`. Qt takes it in order with the input
// that follows. False off X11.
bool refreshSelectionFormats(unsigned long qtWindow);

// Refreshes Qt's selection formats before input of the program's own can paste: when the program becomes active, at
// a press of a mouse button (a middle click pastes PRIMARY at its release, a menu may offer Paste) and at a press of a
// key that begins a paste (Ctrl and Shift come before V and Insert). A press that reaches several widgets refreshes
// once. Input of other programs never reaches it.
class SelectionFormatRefresh final : public QObject {
public:
    explicit SelectionFormatRefresh(std::function<void()> refresh);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshFor(unsigned long long inputTime);

    std::function<void()> m_refresh;
    // The time of the input refreshed for last, while there was one.
    std::optional<unsigned long long> m_lastInputTime;
};

} // namespace sorvel::shell
