#pragma once

#include <QByteArray>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

typedef struct _XDisplay Display;
union _XEvent;

namespace testing_support {

// Another X client owning CLIPBOARD on a thread and connection of its own. It offers one target, as one plain
// property or incrementally (announcing `announcedSize`, true or not, then writing chunks), and counts every
// content byte it writes to a requestor.
class X11ClipboardOwner {
public:
    enum class Offer { property, incremental, never };

    // `announcedSize` below zero announces the true size.
    X11ClipboardOwner(QByteArray target, QByteArray content, Offer offer, qint64 announcedSize = -1,
                      qint64 chunkSize = 64 * 1024);
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner &) = delete;
    X11ClipboardOwner &operator=(const X11ClipboardOwner &) = delete;

    bool owns() const { return m_owns; }
    qint64 sentBytes() const { return m_sent; }

private:
    struct Incremental {
        unsigned long requestor = 0;
        unsigned long property = 0;
        qint64 offset = 0;
        bool finished = false;
    };

    void serve();
    void answer(Display *display, const _XEvent &event);
    void writeChunk(Display *display);

    QByteArray m_target;
    QByteArray m_content;
    Offer m_offer;
    qint64 m_announcedSize;
    qint64 m_chunkSize;
    std::promise<bool> m_owning;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    bool m_owns = false;
    std::optional<Incremental> m_incremental;
    std::thread m_thread;
};

// Content of `size` bytes whose every stretch differs, so a misplaced chunk shows.
QByteArray clipboardContentOf(qint64 size);

} // namespace testing_support
