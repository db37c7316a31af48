#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QPoint>

#include <memory>
#include <optional>

namespace x11support {

// A pointer event as the server sent it: its server time and where the pointer was, in root coordinates.
struct NativePointerEvent {
    unsigned long time = 0;
    QPoint root;

    friend bool operator==(const NativePointerEvent &, const NativePointerEvent &) = default;
};

// The pointer event in an event of Qt's connection (an xcb_generic_event_t): a core or an XInput 2 press, release or
// motion; nothing for any other event. `xinputOpcode` is the XInput extension's major opcode (0 when it is absent).
std::optional<NativePointerEvent> nativePointerEvent(const void *xcbEvent, int xinputOpcode);

// Where the pointer was, in device pixels, for the recent pointer events Qt's connection received. Qt hands its
// widgets the pointer in whole logical units, so at a fractional scale a widget's event no longer says which device
// pixel was under the pointer; the event's timestamp finds it here. Watches while it lives.
class PointerRootPositions final : public QAbstractNativeEventFilter {
public:
    explicit PointerRootPositions(int xinputOpcode);
    ~PointerRootPositions() override;
    PointerRootPositions(const PointerRootPositions &) = delete;
    PointerRootPositions &operator=(const PointerRootPositions &) = delete;

    // Watching Qt's own connection; without one it never finds anything.
    static std::unique_ptr<PointerRootPositions> live();

    // The pointer of the newest recent event sent at `time`.
    std::optional<QPoint> at(unsigned long time) const;
    void record(const NativePointerEvent &event);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Qt delivers a few events behind what its connection read; more than that is never asked for.
    static constexpr int kept = 32;

    int m_xinputOpcode;
    QList<NativePointerEvent> m_recent;
};

} // namespace x11support
