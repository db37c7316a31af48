/*
 * Runs the X11 clipboard reader, and the import service on top of it, against a real X server. A
 * helper class claims the clipboard from its own thread and connection, then answers requests with
 * one whole property, with an incremental transfer, or not at all. It counts the content bytes it
 * writes, so the tests can check how much of an oversized clipboard was sent as well as what the
 * reader returned. An owner must be constructed, and its claim confirmed, before the read under
 * test begins.
 */
#include "sorvel/infrastructure/x11/x11_clipboard_reader.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/system_pasteboard.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "x11support/display_connection.h"
#include "x11support/error_trap.h"

#include "foundation/manual_scheduler.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <future>
#include <ostream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace sorvel;

namespace sorvel {
// Failures name the outcome and the size instead of the object's bytes.
void PrintTo(const PasteboardRead &read, std::ostream *out) {
    // Indexed by the outcome's numeric value, so the order must follow the enum and a new outcome
    // needs an entry here. The function sits in the type's own namespace because GoogleTest finds
    // it by argument-dependent lookup.
    static const char *const names[] = {"absent", "content", "tooLarge"};
    *out << names[static_cast<int>(read.outcome)] << " (" << read.bytes.size() << " bytes)";
}
} // namespace sorvel

namespace {

constexpr qint64 kibibyte = 1024;
constexpr qint64 mebibyte = 1024 * kibibyte;

// Another X client owning CLIPBOARD on a thread and connection of its own. It offers one target, as one plain
// property or incrementally (announcing `announcedSize`, true or not, then writing chunks), and counts every
// content byte it writes to a requestor.
class ClipboardOwner {
public:
    // The first writes the whole content at once, the second announces a size and sends chunks on
    // demand, and the third leaves each request unanswered so that the reader has to give up by
    // itself.
    enum class Offer { property, incremental, never };

    // Returns only after the thread has settled its claim, so a test never reads before the owner
    // is in place. A negative announced size means the true one: for 8 MiB of content, -1
    // announces 8388608 bytes while 1000 announces 1000.
    ClipboardOwner(QByteArray target, QByteArray content, Offer offer, qint64 announcedSize = -1,
                   qint64 chunkSize = 64 * kibibyte)
        : m_target(std::move(target)), m_content(std::move(content)), m_offer(offer),
          m_announcedSize(announcedSize < 0 ? m_content.size() : announcedSize), m_chunkSize(chunkSize) {
        // The future is taken before the thread starts, and the thread starts in the body, when
        // the members it uses are already initialised.
        auto owning = m_owning.get_future();
        m_thread = std::thread([this] { serve(); });
        m_owns = owning.get();
    }
    ~ClipboardOwner() {
        // The flag must be set before the join, or the serving loop would not end. The loop sleeps
        // for at most 20 ms at a time, so the wait is short.
        m_stop = true;
        m_thread.join();
    }

    bool owns() const { return m_owns; }
    // The count is atomic because tests read it while the serving thread may still be adding to
    // it.
    qint64 sentBytes() const { return m_sent; }

private:
    // Progress of the one transfer under way: where to write, the next byte to send, and whether
    // the closing empty chunk has been written.
    struct Incremental {
        Window requestor = None;
        Atom property = None;
        qint64 offset = 0;
        bool finished = false;
    };

    void serve() {
        // The connection is opened, used and closed on this thread alone, so no Xlib display is
        // shared with the reader.
        const auto connection = x11support::DisplayConnection::open();
        if (!connection) {
            // The constructor is blocked on this promise, so the failure path has to fulfil it
            // too; returning without a value would hang the test.
            m_owning.set_value(false);
            return;
        }
        Display *display = connection->display();
        // The window is never mapped. It exists because a selection is owned by a window, and
        // requests are delivered to that window's client.
        const Window window = XCreateSimpleWindow(display, connection->rootWindow(), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        // Claiming a selection produces no reply, so the server is asked who owns it now. This
        // round trip also means that the claim has been processed before the test continues.
        m_owning.set_value(XGetSelectionOwner(display, clipboard) == window);
        std::optional<Incremental> incremental;
        while (!m_stop && !connection->isBroken()) {
            // Xlib may already have read events into its own queue, where polling the socket would
            // not show them. The queue is therefore emptied before each sleep.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) {
                    answer(display, event.xselectionrequest, incremental);
                } else if (event.type == PropertyNotify && incremental &&
                           event.xproperty.window == incremental->requestor &&
                           event.xproperty.atom == incremental->property && event.xproperty.state == PropertyDelete) {
                    // The requestor deletes the property once it has taken what was there, and
                    // that deletion is its request for the next chunk. Changes to other windows or
                    // properties, and the notices caused by this owner's own writes, are passed
                    // over.
                    writeChunk(display, incremental);
                }
            }
            pollfd descriptor{connection->fileDescriptor(), POLLIN, 0};
            // The timeout bounds the sleep so that the stop flag is looked at even when no event
            // arrives.
            poll(&descriptor, 1, 20);
        }
        x11support::ErrorTrap trap(display);
        XDestroyWindow(display, window);
    }

    // Answers one request by placing data on the requestor's window and then notifying it. Only
    // one incremental transfer is tracked, so a second request of that kind replaces the state of
    // the first.
    void answer(Display *display, const XSelectionRequestEvent &request, std::optional<Incremental> &incremental) {
        if (m_offer == Offer::never) {
            return;
        }
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // No property in the reply means refusal. It is replaced below only when something was
        // really written, so a request for another target is turned down at once instead of being
        // left to time out.
        reply.xselection.property = None;
        // The requestor's window belongs to another client and may vanish at any moment. Xlib's
        // default error handler would end the whole test process over that.
        x11support::ErrorTrap trap(display);
        const Atom target = XInternAtom(display, m_target.constData(), False);
        if (request.target == target && request.property != None) {
            if (m_offer == Offer::property) {
                XChangeProperty(display, request.requestor, request.property, target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(m_content.constData()),
                                static_cast<int>(m_content.size()));
                m_sent += m_content.size();
            } else {
                // Deletions have to be watched before the announcement is written. Otherwise the
                // reader could delete it unnoticed and the transfer would stall with both sides
                // waiting.
                XSelectInput(display, request.requestor, PropertyChangeMask);
                // Xlib takes 32-bit property data as an array of long, even where long has 64
                // bits, so the size is copied into one before its address is passed.
                const long announced = static_cast<long>(m_announcedSize);
                XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "INCR", False), 32,
                                PropModeReplace, reinterpret_cast<const unsigned char *>(&announced), 1);
                // No content has been written or counted yet; the first chunk waits until the
                // reader deletes the announcement.
                incremental = Incremental{request.requestor, request.property, 0, false};
            }
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    // Called once for each deletion. Content of 307207 bytes in chunks of 51200 goes out as six
    // full chunks, one of 7 bytes and one of 0; the deletion of that empty one finds the transfer
    // finished and clears the state.
    void writeChunk(Display *display, std::optional<Incremental> &incremental) {
        if (incremental->finished) {
            incremental.reset();
            return;
        }
        const qint64 size = std::min(m_chunkSize, m_content.size() - incremental->offset);
        x11support::ErrorTrap trap(display);
        // The write happens even when nothing is left, because a property of zero length is how an
        // incremental transfer tells the reader that it is complete.
        XChangeProperty(display, incremental->requestor, incremental->property,
                        XInternAtom(display, m_target.constData(), False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(m_content.constData() + incremental->offset),
                        static_cast<int>(size));
        XFlush(display);
        incremental->offset += size;
        incremental->finished = size == 0;
        m_sent += size;
    }

    QByteArray m_target;
    // Must stay declared before the announced size, whose initialiser asks this member for its
    // length after the constructor's argument has been moved away.
    QByteArray m_content;
    Offer m_offer;
    qint64 m_announcedSize;
    qint64 m_chunkSize;
    std::promise<bool> m_owning;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    bool m_owns = false;
    std::thread m_thread;
};

// Marks every 997th byte with a letter that depends on its position: index 0 gets 'a', 997 gets
// 'j' (997 % 26 = 9) and 1994 gets 's'. The spacing does not divide the chunk sizes used here, so
// chunks that were swapped or repeated would not compare equal.
QByteArray contentOf(qint64 size) {
    QByteArray content(size, 'x');
    for (qint64 index = 0; index < size; index += 997) {
        content[index] = static_cast<char>('a' + index % 26);
    }
    return content;
}

// The generous default limit keeps a slow machine from looking like a missing clipboard; the test
// with a silent owner passes a short one.
x11::X11ClipboardReader::Result readUtf8(qint64 bound, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return x11::X11ClipboardReader::read(QByteArrayLiteral("UTF8_STRING"), bound, {QByteArray(), limit});
}

TEST(X11ClipboardReaderLive, ContentFarPastTheBoundIsRefusedWithoutBeingTransferred) {
    const qint64 bound = 256 * kibibyte;
    const auto huge = contentOf(8 * mebibyte);
    {
        // One plain property: its size is learnt and the property deleted unread.
        ClipboardOwner owner("UTF8_STRING", huge, ClipboardOwner::Offer::property);
        ASSERT_TRUE(owner.owns());
        const auto result = readUtf8(bound);
        EXPECT_EQ(result.read, PasteboardRead::tooLarge());
        EXPECT_EQ(result.bytesFetched, 0);
    }
    {
        // An incremental transfer announcing its size: refused before the first chunk is asked for.
        ClipboardOwner owner("UTF8_STRING", huge, ClipboardOwner::Offer::incremental);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(readUtf8(bound).read, PasteboardRead::tooLarge());
        EXPECT_EQ(owner.sentBytes(), 0);
    }
    {
        // An incremental transfer understating its size: chunks are taken while counting, and no chunk is asked
        // for once the count passes the bound.
        const qint64 chunk = 64 * kibibyte;
        // The announced 1000 bytes are well under the bound of 262144, so the reader cannot refuse
        // on the announcement and has to count what arrives.
        ClipboardOwner owner("UTF8_STRING", huge, ClipboardOwner::Offer::incremental, 1000, chunk);
        ASSERT_TRUE(owner.owns());
        const auto result = readUtf8(bound);
        EXPECT_EQ(result.read, PasteboardRead::tooLarge());
        EXPECT_LE(result.bytesFetched, bound);
        // Four chunks of 65536 bytes fill the bound exactly. A fifth may be written before the
        // reader finds that it goes too far, which allows 327680 bytes sent while the bytes
        // fetched stay within the bound.
        EXPECT_LE(owner.sentBytes(), bound + chunk);
    }
}

TEST(X11ClipboardReaderLive, ContentWithinTheBoundIsReadWholeEitherWay) {
    // The odd 7 bytes make the last chunk a partial one.
    const auto content = contentOf(300 * kibibyte + 7);
    for (const auto offer : {ClipboardOwner::Offer::property, ClipboardOwner::Offer::incremental}) {
        ClipboardOwner owner("UTF8_STRING", content, offer, -1, 50 * kibibyte);
        ASSERT_TRUE(owner.owns());
        // The bound equals the content's size, so this also fixes the limit as inclusive.
        const auto result = readUtf8(content.size());
        EXPECT_EQ(result.read, PasteboardRead::content(content)) << static_cast<int>(offer);
        EXPECT_EQ(result.bytesFetched, content.size());
    }
}

TEST(X11ClipboardReaderLive, NothingToReadWhenTheTargetIsMissingOrTheOwnerNeverAnswers) {
    {
        ClipboardOwner owner("application/json", QByteArrayLiteral("{}"), ClipboardOwner::Offer::property);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(readUtf8(mebibyte).read, PasteboardRead::absent());
        // Reading the offered target from the same owner shows that it was alive and answering, so
        // the absence above was due to the target alone.
        const auto json = x11::X11ClipboardReader::read(QByteArrayLiteral("application/json"), mebibyte, {});
        EXPECT_EQ(json.read, PasteboardRead::content(QByteArrayLiteral("{}")));
    }
    ClipboardOwner silent("UTF8_STRING", QByteArrayLiteral("never sent"), ClipboardOwner::Offer::never);
    ASSERT_TRUE(silent.owns());
    // The owner receives the request and stays silent, so this read ends only through its 200 ms
    // limit.
    EXPECT_EQ(readUtf8(mebibyte, std::chrono::milliseconds(200)).read, PasteboardRead::absent());
}

// A paste through the program's own service and the desktop's clipboard, as the user does it.
struct LivePaste : ::testing::Test {
    // Declaration order matters: the stores below are built from the scheduler, defaults and
    // strings, and the apps store from the gestures store as well.
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<sorvel::testing::TableStringLookup> strings =
        std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler,
                                        foundation::Duration::zero(), LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps = std::make_shared<RegisteredAppsStore>(
        std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures, defaults, scheduler,
        foundation::Duration::zero(), LogChannel::disabled(), strings);

    GesturesImportExportService service(std::shared_ptr<BackgroundExecutor> executor) {
        return GesturesImportExportService{GesturesImportExportService::Dependencies{
            gestures,
            apps,
            [] { return std::shared_ptr<PasteboardProviding>(std::make_shared<SystemPasteboard>()); },
            &defaults,
            strings,
            std::move(executor),
            nullptr,
            {}}};
    }

    // Runs the GUI thread's events until the preview arrives: the program's own clipboard is answered there.
    static std::optional<AsyncResult<GestureImportPreview>> paste(GesturesImportExportService &service) {
        std::optional<AsyncResult<GestureImportPreview>> preview;
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        service.preparePreviewFromClipboard([&](AsyncResult<GestureImportPreview> result) {
            preview = std::move(result);
            loop.quit();
        });
        // With an inline executor the result may already be here, and a quit sent before the loop
        // starts is lost; entering the loop would then last until the timer fires.
        if (!preview) {
            loop.exec();
        }
        return preview;
    }

    static QByteArray document(const char *name) {
        GestureExport exported;
        exported.gestures = {GestureInfo::make(QString::fromUtf8(name), {pellum::GestureDirection::up},
                                               {GestureAction::core(ordane::Action::copy())}, GestureScope::global())};
        exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        return GesturesImportExportService::encodeDocument(exported.toJson());
    }
};

TEST_F(LivePaste, AnotherProgramsDocumentPastesAndAnOversizedOneIsRefused) {
    auto pasting = service(std::make_shared<ThreadPoolBackgroundExecutor>());
    {
        // The true size is announced, but the content goes out at most 100 bytes at a time, so a
        // longer document must be joined from several chunks before it can be decoded.
        ClipboardOwner owner("UTF8_STRING", document("from an editor"), ClipboardOwner::Offer::incremental, -1, 100);
        ASSERT_TRUE(owner.owns());
        const auto preview = paste(pasting);
        ASSERT_TRUE(preview && preview->isSuccess())
            << (preview ? preview->errorDescription().toStdString() : std::string());
        EXPECT_EQ(preview->value().entries.at(0).gestures.at(0).displayName, QStringLiteral("from an editor"));
    }
    // Three times the import limit, announced truthfully, so the size is known before any chunk is
    // requested. That is why the sent count below must be exactly zero.
    ClipboardOwner owner("UTF8_STRING", contentOf(3 * GesturesImportExportService::maximumImportSizeBytes),
                         ClipboardOwner::Offer::incremental);
    ASSERT_TRUE(owner.owns());
    const auto preview = paste(pasting);
    ASSERT_TRUE(preview && !preview->isSuccess());
    EXPECT_EQ(preview->errorDescription(), QStringLiteral("Gestures:gestures.import.error.clipboard.too.large"));
    EXPECT_EQ(owner.sentBytes(), 0);
}

TEST_F(LivePaste, TheProgramsOwnCopyPastesOnAWorkerAndInline) {
    SystemPasteboard writer;
    writer.declareTypes({AppConfiguration::Import::sorvelUTTypeIdentifier}, nullptr);
    writer.setString(QString::fromUtf8(document("copied here")), AppConfiguration::Import::sorvelUTTypeIdentifier);
    // Each pass makes its own service but reads the same copy, so the two executors differ only in
    // where the work runs.
    for (const std::shared_ptr<BackgroundExecutor> &executor :
         {std::shared_ptr<BackgroundExecutor>(std::make_shared<ThreadPoolBackgroundExecutor>()),
          std::shared_ptr<BackgroundExecutor>(std::make_shared<InlineBackgroundExecutor>())}) {
        auto pasting = service(executor);
        const auto preview = paste(pasting);
        ASSERT_TRUE(preview && preview->isSuccess())
            << (preview ? preview->errorDescription().toStdString() : std::string());
        EXPECT_EQ(preview->value().entries.at(0).gestures.at(0).displayName, QStringLiteral("copied here"));
    }
}

} // namespace
