#include "x11support/pointer_root_positions.h"

#include "x11support/qt_display.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <memory>

// Qt before Xlib: Xlib's macros break Qt headers.
#include <X11/Xlib.h>

namespace x11support {

namespace {

// Wire layouts, read field by field so that no header of xcb is needed.
// Core pointer events: type, detail, sequence, time, root, event, child, then root x and y (16 bits each).
// XInput 2 device events (a generic event): type, extension, sequence, length, evtype, device, time, detail, root,
// event, child, then root x and y as 16.16 fixed point. xcb keeps the full sequence number of every event in its
// 33rd to 36th bytes, which for a generic event pushes what followed on the wire four bytes on.
constexpr std::uint8_t coreButtonPress = 4;
constexpr std::uint8_t coreMotionNotify = 6;
constexpr std::uint8_t genericEvent = 35;
constexpr std::uint16_t xiButtonPress = 4;
constexpr std::uint16_t xiMotion = 6;

template <typename Value> Value fieldAt(const unsigned char *bytes, std::size_t offset) {
    Value value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

int wholePixel(std::int32_t fixed1616) {
    // The integer part, rounded towards minus infinity as the server's own pixel is.
    return static_cast<int>(fixed1616 >> 16);
}

} // namespace

std::optional<NativePointerEvent> nativePointerEvent(const void *xcbEvent, int xinputOpcode) {
    if (!xcbEvent) {
        return std::nullopt;
    }
    const auto *bytes = static_cast<const unsigned char *>(xcbEvent);
    const std::uint8_t type = bytes[0] & 0x7f;
    if (type >= coreButtonPress && type <= coreMotionNotify) {
        return NativePointerEvent{fieldAt<std::uint32_t>(bytes, 4),
                                  QPoint(fieldAt<std::int16_t>(bytes, 20), fieldAt<std::int16_t>(bytes, 22))};
    }
    if (type == genericEvent && xinputOpcode > 0 && bytes[1] == xinputOpcode) {
        const auto evtype = fieldAt<std::uint16_t>(bytes, 8);
        if (evtype >= xiButtonPress && evtype <= xiMotion) {
            return NativePointerEvent{
                fieldAt<std::uint32_t>(bytes, 12),
                QPoint(wholePixel(fieldAt<std::int32_t>(bytes, 36)), wholePixel(fieldAt<std::int32_t>(bytes, 40)))};
        }
    }
    return std::nullopt;
}

PointerRootPositions::PointerRootPositions(int xinputOpcode) : m_xinputOpcode(xinputOpcode) {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installNativeEventFilter(this);
    }
}

PointerRootPositions::~PointerRootPositions() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

std::unique_ptr<PointerRootPositions> PointerRootPositions::live() {
    int opcode = 0;
    if (Display *display = qtDisplay()) {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
            opcode = 0;
        }
    }
    return std::make_unique<PointerRootPositions>(opcode);
}

std::optional<QPoint> PointerRootPositions::at(unsigned long time) const {
    for (auto event = m_recent.crbegin(); event != m_recent.crend(); ++event) {
        if (event->time == time) {
            return event->root;
        }
    }
    return std::nullopt;
}

void PointerRootPositions::record(const NativePointerEvent &event) {
    if (m_recent.size() >= kept) {
        m_recent.removeFirst();
    }
    m_recent.append(event);
}

bool PointerRootPositions::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType == "xcb_generic_event_t") {
        if (const auto event = nativePointerEvent(message, m_xinputOpcode)) {
            record(*event);
        }
    }
    return false;
}

} // namespace x11support
