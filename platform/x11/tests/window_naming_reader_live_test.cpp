/*
 * Live checks, against a running X server, of how WindowNamingReader reads the properties of
 * client windows. Each test writes properties through a test window's own display, syncs that
 * display, and then reads them back through a separately opened reader. The parameterized test
 * also compares the result with WindowProperties, the batch tests pass several windows to one
 * describe() call, and the last test counts how often the calling thread sleeps. Nothing here
 * waits for a window to be managed.
 */
#include "testing/thread_sleeps.h"
#include "testing/x11_test_window.h"
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/window_naming_reader.h"
#include "x11support/window_properties.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

using namespace x11support;

namespace {

// One property as a client may write it, well-formed or not.
struct Written {
    const char *property;
    const char *type;
    int format;
    // Raw bytes in the layout Xlib expects for the format: plain bytes for 8, an array of native
    // longs for 32.
    QByteArray items;
};

struct NamingCase {
    // Becomes the suffix of the generated test's name, so it must be unique within the suite and
    // hold only letters and digits.
    std::string name;
    QList<Written> written;
    WindowNaming expected;
};

// Xlib takes format 32 data as an array of long, even where long has 64 bits, so the value must
// not be narrowed to four bytes here. The byte array copies the bytes, so it may outlive the
// parameter.
QByteArray cardinal(long value) {
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

class WindowNamingReaderLive : public ::testing::TestWithParam<NamingCase> {};

// The press-time reader and the reads the window was first described with must agree on whatever a client wrote:
// where they differ, every press over the window would take it for renamed.
TEST_P(WindowNamingReaderLive, ReadsWhatTheTypedReadsRead) {
    auto connection = DisplayConnection::open();
    ASSERT_TRUE(connection);
    auto reader = WindowNamingReader::open();
    ASSERT_TRUE(reader);
    // Never mapped: the properties are the client's own, no window manager needed.
    testing_support::X11TestWindow window(QRect(10, 10, 50, 50), "", "", QStringLiteral("Naming"), 0);
    Display *display = window.display();
    for (const auto &written : GetParam().written) {
        // XChangeProperty counts items, not bytes: one cardinal gives sizeof(long) / sizeof(long)
        // = 1, while the ten bytes of a class give 10.
        const int count = written.format == 32 ? int(written.items.size() / sizeof(long)) : int(written.items.size());
        // Replace mode discards the type and format of an earlier value, so a deliberately
        // mismatched property can be written over an existing one; appending would require both to
        // match.
        XChangeProperty(display, window.id(), XInternAtom(display, written.property, False),
                        XInternAtom(display, written.type, False), written.format, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(written.items.constData()), count);
    }
    // The reads below do not go through this display, and the server keeps no order between
    // connections. Without waiting here, they could run before the writes.
    XSync(display, False);

    Atoms atoms(connection->display());
    WindowProperties properties(connection->display(), atoms);
    // Three separate typed reads, put together in the member order of WindowNaming so that the
    // result compares as a whole.
    const WindowNaming typed{properties.windowClass(window.id()), properties.processId(window.id()),
                             properties.gtkApplicationId(window.id())};
    EXPECT_EQ(typed, GetParam().expected);
    // The reader's answer is optional, so this also requires that it holds a value: a window with
    // no usable property must give an empty naming, not none.
    EXPECT_EQ(reader->read(window.id()), GetParam().expected);
    const auto described = reader->describe({window.id()});
    // Both checks must stop the test, because first() needs a non-empty list and the line after
    // them dereferences its optional.
    ASSERT_EQ(described.size(), 1);
    ASSERT_TRUE(described.first());
    EXPECT_EQ(described.first()->naming, GetParam().expected);
}

// The length is given because the text holds zero bytes: 4 + 1 + 4 + 1 = 10. Without it the array
// would end after "tool", which is the case of the missing second part.
const QByteArray both("tool\0Tool\0", 10);

// A property of the wrong type or format is expected to read as if it were absent, and so are a
// process id of 0 and an empty application id. The 32 bits of a process id are taken as signed, so
// 0xffffffff becomes -1 and is still reported. The class is decoded as Latin-1, where the byte
// 0xe9 is é.
INSTANTIATE_TEST_SUITE_P(
    Properties, WindowNamingReaderLive,
    ::testing::Values(
        NamingCase{"Nothing", {}, {}},
        NamingCase{
            "ClassProcessAndApplicationId",
            {{"WM_CLASS", "STRING", 8, both},
             {"_NET_WM_PID", "CARDINAL", 32, cardinal(4242)},
             {"_GTK_APPLICATION_ID", "UTF8_STRING", 8, QByteArray("org.example.Tool")}},
            {std::pair{QStringLiteral("tool"), QStringLiteral("Tool")}, 4242, QStringLiteral("org.example.Tool")}},
        NamingCase{"ClassWithoutItsSecondPart", {{"WM_CLASS", "STRING", 8, QByteArray("tool")}}, {}},
        NamingCase{"ClassOfAnotherType", {{"WM_CLASS", "UTF8_STRING", 8, both}}, {}},
        NamingCase{"ClassInLatin1",
                   {{"WM_CLASS", "STRING", 8, QByteArray("caf\xe9\0Caf\xe9\0", 10)}},
                   {std::pair{QStringLiteral("café"), QStringLiteral("Café")}, {}, {}}},
        NamingCase{"ProcessZero", {{"_NET_WM_PID", "CARDINAL", 32, cardinal(0)}}, {}},
        NamingCase{"ProcessWithTheTopBitSet", {{"_NET_WM_PID", "CARDINAL", 32, cardinal(0xffffffffL)}}, {{}, -1, {}}},
        NamingCase{"ProcessOfAnotherFormat", {{"_NET_WM_PID", "CARDINAL", 8, QByteArray("\x01\x02\x03\x04")}}, {}},
        NamingCase{"EmptyApplicationId", {{"_GTK_APPLICATION_ID", "UTF8_STRING", 8, QByteArray()}}, {}},
        NamingCase{"ApplicationIdAsPlainString", {{"_GTK_APPLICATION_ID", "STRING", 8, QByteArray("org.x")}}, {}}),
    [](const ::testing::TestParamInfo<NamingCase> &info) { return info.param.name; });

TEST(WindowNamingReaderLiveGone, AVanishedWindowReadsAsNoneAndTheReaderGoesOn) {
    auto reader = WindowNamingReader::open();
    ASSERT_TRUE(reader);
    // The test relies on this id naming no window. The answer is none, unlike the empty naming of
    // a window that exists without properties.
    EXPECT_FALSE(reader->read(0x3fffffe));
    testing_support::X11TestWindow window(QRect(10, 10, 50, 50), "tool", "Tool", QStringLiteral("After"), 0);
    XSync(window.display(), False);
    // The same reader is used again on purpose: the failed read before must not spoil a later one.
    const auto naming = reader->read(window.id());
    ASSERT_TRUE(naming);
    EXPECT_EQ(naming->windowClass, std::pair(QStringLiteral("tool"), QStringLiteral("Tool")));
}

// Packs the atoms as native longs, the layout for format 32, so callers must pass the number of
// names as the item count rather than the size in bytes.
QByteArray atomList(Display *display, QList<const char *> names) {
    QByteArray items;
    for (const char *name : names) {
        // False makes the server create an atom it does not know yet, so a name used for the first
        // time still gets a valid one.
        const long atom = static_cast<long>(XInternAtom(display, name, False));
        items.append(reinterpret_cast<const char *>(&atom), sizeof atom);
    }
    return items;
}

// Several windows are read in one go, in the order asked, whatever each of them holds; a window gone meanwhile has
// none and takes nothing from the others.
TEST(WindowNamingReaderLiveBatch, DescribesEachWindowAsItShowsOnTheDesktop) {
    auto reader = WindowNamingReader::open();
    ASSERT_TRUE(reader);
    struct PresenceCase {
        const char *name;
        QList<const char *> types;
        QList<const char *> states;
        WindowPresence expected;
    };
    // In "desktop" and "tool" the entry that decides comes second, so a reader looking only at the
    // first item would fail. "normal" carries a type and a state that set neither flag.
    const QList<PresenceCase> cases{
        {"plain", {}, {}, {}},
        {"normal", {"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, {}},
        {"panel", {"_NET_WM_WINDOW_TYPE_DOCK"}, {}, {true, false}},
        {"desktop", {"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DESKTOP"}, {}, {true, false}},
        {"tool", {}, {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR"}, {false, true}},
    };
    // Owns the windows until the test ends; they must still exist when describe() runs.
    std::vector<std::unique_ptr<testing_support::X11TestWindow>> windows;
    QList<unsigned long> ids;
    for (const auto &presence : cases) {
        windows.push_back(std::make_unique<testing_support::X11TestWindow>(QRect(10, 10, 50, 50), presence.name, "Tool",
                                                                           QStringLiteral("Batch"), 4200));
        Display *display = windows.back()->display();
        if (!presence.types.isEmpty()) {
            const auto items = atomList(display, presence.types);
            XChangeProperty(display, windows.back()->id(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                            32, PropModeReplace, reinterpret_cast<const unsigned char *>(items.constData()),
                            int(presence.types.size()));
        }
        if (!presence.states.isEmpty()) {
            const auto items = atomList(display, presence.states);
            XChangeProperty(display, windows.back()->id(), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(items.constData()),
                            int(presence.states.size()));
        }
        // Done for each window on the display its properties were written through, before another
        // connection reads them.
        XSync(display, False);
        ids.append(windows.back()->id());
    }
    // Puts an id without a window in the middle, giving six ids: plain, normal, the missing one,
    // panel, desktop, tool.
    ids.insert(2, 0x3fffffe);

    const auto sent = reader->requestsSent();
    const auto described = reader->describe(ids);
    // Five requests for each id, the missing window included: 6 * 5 = 30. Reading one more
    // property per window changes this factor.
    EXPECT_EQ(reader->requestsSent() - sent, std::uint64_t(ids.size()) * 5);
    ASSERT_EQ(described.size(), ids.size());
    EXPECT_FALSE(described.at(2));
    for (qsizetype index = 0; index < cases.size(); ++index) {
        // Skips the slot of the missing window: "normal" at index 1 stays at 1, "panel" at index 2
        // is found at 3.
        const qsizetype at = index < 2 ? index : index + 1;
        SCOPED_TRACE(cases.at(index).name);
        ASSERT_TRUE(described.at(at));
        EXPECT_EQ(described.at(at)->naming.windowClass,
                  std::pair(QString::fromLatin1(cases.at(index).name), QStringLiteral("Tool")));
        EXPECT_EQ(described.at(at)->naming.processId, 4200);
        EXPECT_EQ(described.at(at)->presence, cases.at(index).expected);
    }
}

// The server writes each reply as soon as it has it, a value apart from its header: a reader asleep on the
// connection would wake for every piece that finds it waiting. However many windows are read, the caller sleeps once.
TEST(WindowNamingReaderLiveBatch, TheCallerWakesOnceForAllTheReplies) {
    auto reader = WindowNamingReader::open();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->ringsBell());
    std::vector<std::unique_ptr<testing_support::X11TestWindow>> windows;
    QList<unsigned long> ids;
    // Every window gets its own process id, 4200 to 4229, so replies matched to the wrong window
    // would show.
    for (int index = 0; index < 30; ++index) {
        windows.push_back(std::make_unique<testing_support::X11TestWindow>(QRect(10, 10, 50, 50), "tool", "Tool",
                                                                           QStringLiteral("Many"), 4200 + index));
        Display *display = windows.back()->display();
        const QByteArray id("org.example.Tool");
        XChangeProperty(display, windows.back()->id(), XInternAtom(display, "_GTK_APPLICATION_ID", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(id.constData()), int(id.size()));
        const auto types = atomList(display, {"_NET_WM_WINDOW_TYPE_NORMAL"});
        XChangeProperty(display, windows.back()->id(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(types.constData()), 1);
        XSync(display, False);
        ids.append(windows.back()->id());
    }

    // Taken after all windows are set up, since waiting in XSync may put this thread to sleep as
    // well.
    const long before = testing_support::sleepsOfThisThread();
    ASSERT_GE(before, 0);
    const auto described = reader->describe(ids);
    // Computed before the checks, so that nothing they do is counted.
    const long sleeps = testing_support::sleepsOfThisThread() - before;
    ASSERT_EQ(described.size(), ids.size());
    for (qsizetype index = 0; index < ids.size(); ++index) {
        ASSERT_TRUE(described.at(index));
        EXPECT_EQ(described.at(index)->naming.processId, 4200 + index);
        EXPECT_EQ(described.at(index)->naming.gtkApplicationId, QStringLiteral("org.example.Tool"));
    }
    // An upper bound, because replies that are already there need no sleep at all.
    EXPECT_LE(sleeps, 1);
    // And once more for a single window, as at a press.
    const long beforePress = testing_support::sleepsOfThisThread();
    EXPECT_TRUE(reader->describe({ids.first()}).first());
    EXPECT_LE(testing_support::sleepsOfThisThread() - beforePress, 1);
}

} // namespace
