#include "pipeline/gesture_overlay_coordinator.h"
#include "pipeline/gesture_overlay_window.h"

#include "foundation/manual_scheduler.h"
#include "foundation/qt_scheduler.h"
#include "pellum/gesture_overlay_renderer.h"
#include "pellum/gesture_overlay_view.h"
#include "pellum/gesture_recognizer.h"
#include "pellum/testing/scripted_event_source.h"
#include "testing/test_artifacts.h"
#include "x11_event_recorder.h"
#include "x11support/qt_display.h"
#include "x11support/root_pixels.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QUuid>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::xdotool;

class FixedStyle final : public pellum::GestureOverlayStyleProviding {
public:
    explicit FixedStyle(pellum::GestureOverlayStyle style) : m_style(std::move(style)) {}
    pellum::GestureOverlayStyle currentStyle() override { return m_style; }

private:
    pellum::GestureOverlayStyle m_style;
};

// Counts the X events that reach Qt's own connection for one window: exposures, visibility and structure notices,
// which all name the window in the same place.
class WindowEventCounter final : public QAbstractNativeEventFilter {
public:
    WindowEventCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowEventCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t" || window == 0) {
            return false;
        }
        const auto *bytes = static_cast<const unsigned char *>(message);
        const int kind = bytes[0] & 0x7f;
        std::uint32_t named = 0;
        std::memcpy(&named, bytes + 4, sizeof named);
        if ((kind == Expose || kind == VisibilityNotify || kind == MapNotify || kind == UnmapNotify ||
             kind == ConfigureNotify) &&
            named == window) {
            ++count;
        }
        return false;
    }

    unsigned long window = 0;
    int count = 0;
};

// The overlay over a live desktop without a compositing manager (Xvfb and openbox): it must never take a click
// nor cover the screen with an opaque rectangle.
class GestureOverlayWindowLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client.showAndWaitUntilManaged());
        recognizer->start();
        ASSERT_TRUE(recognizer->isEnabled());
    }

    // Draws a stroke to the left through the recogniser, leaving the button held.
    void drawStroke(int x, int y) {
        source->press({double(x), double(y)});
        for (int step = 1; step <= 4; ++step) {
            source->drag({double(x - 30 * step), double(y)});
        }
    }

    int inputRectangles(unsigned long window) {
        int count = -1;
        int ordering = 0;
        XRectangle *rectangles = XShapeGetRectangles(client.display(), window, ShapeInput, &count, &ordering);
        if (rectangles) {
            XFree(rectangles);
        }
        return count;
    }

    // What the screen shows at a point of the root window.
    QRgb screenColor(int x, int y) {
        Display *display = client.display();
        XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return qRgb(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }

    // The area of the window the server shows: its bounding shape, clipped to the window, in device pixels.
    long boundingArea(const QWidget &window) {
        const auto id = static_cast<unsigned long>(window.winId());
        int count = 0;
        int ordering = 0;
        long area = 0;
        XRectangle *rectangles = XShapeGetRectangles(client.display(), id, ShapeBounding, &count, &ordering);
        for (int i = 0; i < count; ++i) {
            const QRect shown = QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height)
                                    .intersected(QRect(QPoint(0, 0), window.size() * window.devicePixelRatioF()));
            area += shown.isEmpty() ? 0 : long(shown.width()) * shown.height();
        }
        if (rectangles) {
            XFree(rectangles);
        }
        return area;
    }

    // The window's bounding shape as the server holds it, in the window's device pixels, once every request Qt's
    // connection sent has been handled.
    QRegion shownShape(const QWidget &window) {
        XSync(x11support::qtDisplay(), False);
        int count = 0;
        int ordering = 0;
        QRegion shape;
        XRectangle *rectangles = XShapeGetRectangles(client.display(), static_cast<unsigned long>(window.winId()),
                                                     ShapeBounding, &count, &ordering);
        for (int i = 0; i < count; ++i) {
            shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        }
        if (rectangles) {
            XFree(rectangles);
        }
        return shape.intersected(QRect(QPoint(0, 0), window.size() * window.devicePixelRatioF()));
    }

    testing_support::X11TestWindow client{QRect(100, 100, 600, 400), "sorvel-overlay-client", "SorvelOverlayClient",
                                          QStringLiteral("Overlay client"), getpid()};
    testing::X11EventRecorder recorder{client};
    foundation::QtScheduler scheduler;
    std::shared_ptr<pellum::testing::ScriptedEventSource> source =
        std::make_shared<pellum::testing::ScriptedEventSource>();
    std::shared_ptr<pellum::GestureRecognizer<QUuid>> recognizer = [this] {
        pellum::GestureRecognizerConfiguration<QUuid> configuration([] { return true; }, [] { return true; });
        configuration.autoStartEnabled = false;
        return std::make_shared<pellum::GestureRecognizer<QUuid>>(
            scheduler, source,
            [](const pellum::BundleIdentifier &) {
                auto tree = std::make_shared<pellum::GestureDirectionTree<QUuid>>();
                tree->add({pellum::GestureDirection::left}, QUuid::createUuid());
                tree->add({pellum::GestureDirection::left, pellum::GestureDirection::up}, QUuid::createUuid());
                return tree;
            },
            std::move(configuration));
    }();
    pellum::GestureOverlayDependencies dependencies{scheduler, 1.0 / 60};
};

TEST_F(GestureOverlayWindowLiveTest, TheShapedWindowTakesNoInputAndShowsOnlyTheStroke) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    GestureOverlayWindow window(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0, dependencies,
                                GestureOverlayWindow::Transparency::shaped);
    WindowEventCounter events;
    events.window = static_cast<unsigned long>(window.winId());
    window.orderFrontRegardless();
    // Nothing drawn, nothing shown: only a stroke shows the shaped window.
    EXPECT_FALSE(window.isVisible());

    const int x = recorder.rootX() + 300;
    const int y = recorder.rootY() + 200;
    drawStroke(x, y);
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) > 0; }));
    const auto id = static_cast<unsigned long>(window.winId());
    EXPECT_EQ(inputRectangles(id), 0);
    // The stroke is on the screen in its colour.
    EXPECT_TRUE(
        pumpUntil(recorder, [&] { return screenColor(x - 60, y) == window.palette().color(QPalette::Window).rgb(); }));
    const long area = boundingArea(window);
    EXPECT_GT(area, 0);
    EXPECT_LT(area, long(screen.width()) * screen.height() / 20);
    // Moves are shaped together a frame later, the newest of them included.
    source->drag({double(x - 150), double(y)});
    source->drag({double(x - 200), double(y)});
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) >= area + 70 * 4; }));
    // The part the shape gained is filled too.
    EXPECT_TRUE(
        pumpUntil(recorder, [&] { return screenColor(x - 180, y) == window.palette().color(QPalette::Window).rgb(); }));

    // A click on the stroke reaches the window below.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(x - 60), QString::number(y)}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button1) == 1; }));
    EXPECT_EQ(recorder.count(ButtonPress, Button1), 1);

    source->release({double(x - 120), double(y)});
    // The window waits for the next stroke with nothing in its shape; that stroke shows again.
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) == 0; }));
    EXPECT_TRUE(window.isVisible());
    drawStroke(x, y + 100);
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) > 0; }));
    source->release({double(x - 120), double(y + 100)});
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) == 0; }));
    // The server filled what the shapes uncovered: no exposure or notice of the window woke the program.
    EXPECT_EQ(events.count, 0);
    window.orderOut();
    EXPECT_FALSE(window.isVisible());
}

// The stroke appears at once; the moves handed on together are shaped together, once, when their turn of the event
// loop ends.
TEST_F(GestureOverlayWindowLiveTest, MovesHandedOnTogetherAreShapedOnceWhenTheRecogniserHandsThemOn) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    foundation::ManualScheduler frames;
    GestureOverlayWindow window(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0,
                                pellum::GestureOverlayDependencies{frames, 1.0 / 50},
                                GestureOverlayWindow::Transparency::shaped);
    window.orderFrontRegardless();
    const int x = recorder.rootX() + 300;
    const int y = recorder.rootY() + 200;
    drawStroke(x, y);
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) > 0; }));
    frames.runPending();
    // The shapes go out on the program's own connection: the server has them all once that connection is synced.
    XSync(x11support::qtDisplay(), False);
    const long shown = boundingArea(window);

    source->drag({double(x - 160), double(y)});
    source->drag({double(x - 200), double(y)});
    // The recogniser hands both moves on at the end of their turn: the shape follows them then, and the overlay
    // keeps no clock or task of its own while the stroke is drawn.
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        XSync(x11support::qtDisplay(), False);
        return boundingArea(window) >= shown + 70 * 4;
    }));
    EXPECT_EQ(frames.pendingCount(), 0);
    // The stroke goes last in the turn of its release, which has the gesture to run first.
    source->release({double(x - 200), double(y)});
    ASSERT_TRUE(pumpUntil(recorder, [&] { return frames.pendingCount() > 0; }));
    XSync(x11support::qtDisplay(), False);
    EXPECT_GT(boundingArea(window), 0);
    frames.runPending();
    XSync(x11support::qtDisplay(), False);
    EXPECT_EQ(boundingArea(window), 0);
}

// The style is read when a stroke appears and holds until it ends: a changed setting shows from the next stroke on.
TEST_F(GestureOverlayWindowLiveTest, TheStyleIsReadOncePerStroke) {
    class CountingStyle final : public pellum::GestureOverlayStyleProviding {
    public:
        pellum::GestureOverlayStyle currentStyle() override {
            ++reads;
            return {Qt::red, 4, 1};
        }
        int reads = 0;
    };
    const auto style = std::make_shared<CountingStyle>();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    GestureOverlayWindow window(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0,
                                pellum::GestureOverlayDependencies{scheduler, 1.0 / 60, style},
                                GestureOverlayWindow::Transparency::shaped);
    window.orderFrontRegardless();
    const int x = recorder.rootX() + 300;
    const int y = recorder.rootY() + 200;
    drawStroke(x, y);
    for (int step = 5; step <= 8; ++step) {
        source->drag({double(x - 30 * step), double(y)});
    }
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) >= 230 * 4; }));
    EXPECT_EQ(style->reads, 1);
    source->release({double(x - 240), double(y)});
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) == 0; }));
    drawStroke(x, y + 100);
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) > 0; }));
    EXPECT_EQ(style->reads, 2);
    source->release({double(x - 120), double(y + 100)});
    ASSERT_TRUE(pumpUntil(recorder, [&] { return boundingArea(window) == 0; }));
}

TEST_F(GestureOverlayWindowLiveTest, TheShapeOfABentStrokeFollowsItsSegmentsWithoutClosingIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const x11support::ScreenScale scale = GestureOverlayWindow::scaleOf(screen);
    const qreal ratio = scale.ratio();
    GestureOverlayWindow window(*recognizer, scale, screen.bottom() + 1.0, dependencies,
                                GestureOverlayWindow::Transparency::shaped);
    // The stroke comes in root coordinates; what follows is in the window's own units, whatever the screen's scale,
    // and the shape the server holds is in device pixels.
    const auto fromWindow = [&](double x, double y) {
        const QPointF device = scale.toDevice(QPointF(screen.topLeft()) + QPointF(x, y));
        return pellum::GesturePoint{device.x(), device.y()};
    };
    const auto device = [&](QPoint point) { return (QPointF(point) * ratio).toPoint(); };
    // Up, then right: two corners and the pointer.
    pellum::GestureOverlayState state;
    state.isOverlayVisible = true;
    state.gestureDirections = {pellum::GestureDirection::up, pellum::GestureDirection::right};
    state.normalizedDirectionPoints = {fromWindow(300, 500), fromWindow(300, 300), fromWindow(500, 300)};
    // The raw samples are published only every few moves, so the newest of them can lag far behind the corners,
    // whose last one follows the pointer.
    state.points = {fromWindow(300, 500), fromWindow(300, 480)};
    ASSERT_TRUE(window.shapeStroke(state, pellum::GestureOverlayStyle{Qt::blue, 4, 1}));
    const QRegion region = shownShape(window);
    for (const QPoint &onStroke : {QPoint(300, 450), QPoint(300, 400), QPoint(450, 300)}) {
        EXPECT_TRUE(region.contains(device(onStroke))) << onStroke.x() << "," << onStroke.y();
    }
    // Nothing between the stroke's ends: the shape is the line, not a closed outline.
    for (const QPoint &offStroke : {QPoint(400, 400), QPoint(350, 450), QPoint(450, 350), QPoint(400, 350)}) {
        EXPECT_FALSE(region.contains(device(offStroke))) << offStroke.x() << "," << offStroke.y();
    }
    // About 400 units of line, the line's width across.
    long area = 0;
    for (const QRect &rectangle : region) {
        area += long(rectangle.width()) * rectangle.height();
    }
    EXPECT_LT(area, long(400 * 5 * ratio * ratio));

    // At either end of the roundness range, the shape is the line the overlay paints, its corner rounded as painted:
    // each pixel painted over more than half is in the shape, and each pixel of the shape is painted, but for a
    // pixel beside the other's edge where the curve crosses pixels differently.
    for (const qreal cornerScale : {1.5, 0.5}) {
        const pellum::GestureOverlayStyle style{Qt::blue, 4, cornerScale};
        ASSERT_TRUE(window.shapeStroke(state, style));
        const QRegion shape = shownShape(window);
        QImage painted(QSize(600, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        painter.scale(ratio, ratio);
        pellum::GestureOverlayDependencies styled{scheduler, 1.0 / 60, std::make_shared<FixedStyle>(style)};
        pellum::GestureOverlayRenderer(styled).render(
            {&painter,
             QSizeF(screen.size()),
             pellum::GestureOverlayView::windowOriginForGeometry(QRectF(screen), screen.bottom() + 1.0),
             screen.bottom() + 1.0,
             state.gestureDirections,
             {{300, 500}, {300, 300}, {500, 300}}});
        painter.end();
        const auto isPainted = [&](int x, int y) {
            return painted.rect().contains(x, y) && qAlpha(painted.pixel(x, y)) >= 128;
        };
        // Whether `has` holds for the pixel or one of the eight around it.
        const auto nearby = [](int x, int y, const auto &has) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (has(x + dx, y + dy)) {
                        return true;
                    }
                }
            }
            return false;
        };
        const auto inShape = [&](int x, int y) { return shape.contains(QPoint(x, y)); };
        int paintedPixels = 0;
        int uncovered = 0;
        int unpainted = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (isPainted(x, y)) {
                    ++paintedPixels;
                    uncovered += nearby(x, y, inShape) ? 0 : 1;
                }
                if (inShape(x, y)) {
                    unpainted += nearby(x, y, isPainted) ? 0 : 1;
                }
            }
        }
        EXPECT_GT(paintedPixels, 350 * 3 * ratio * ratio) << cornerScale;
        EXPECT_EQ(uncovered, 0) << cornerScale;
        EXPECT_EQ(unpainted, 0) << cornerScale;
        EXPECT_FALSE(shape.contains(device(QPoint(400, 400)))) << cornerScale;
    }
}

TEST_F(GestureOverlayWindowLiveTest, TheShapeMadeFromThePreviousOneIsTheShapeOfTheWholeStroke) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    GestureOverlayWindow window(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0, dependencies,
                                GestureOverlayWindow::Transparency::shaped);
    using pellum::GestureDirection;
    auto stroke = [](QList<GestureDirection> directions, QList<pellum::GesturePoint> corners) {
        pellum::GestureOverlayState state;
        state.isOverlayVisible = true;
        state.gestureDirections = std::move(directions);
        state.normalizedDirectionPoints = std::move(corners);
        state.points = {state.normalizedDirectionPoints.front()};
        return state;
    };
    pellum::GestureOverlayState hidden;
    // One stroke as the recogniser publishes it, then another one elsewhere: the end follows the pointer, a corner
    // is added, the end comes back along its leg, the stroke ends and a new one starts.
    const std::vector<pellum::GestureOverlayState> states{
        stroke({GestureDirection::up}, {{300, 500}, {300, 420}}),
        stroke({GestureDirection::up}, {{300, 500}, {300, 300}}),
        stroke({GestureDirection::up, GestureDirection::right}, {{300, 500}, {300, 300}, {340, 300}}),
        stroke({GestureDirection::up, GestureDirection::right}, {{300, 500}, {300, 300}, {600, 300}}),
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::down},
               {{300, 500}, {300, 300}, {600, 300}, {600, 520}}),
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::down},
               {{300, 500}, {300, 300}, {600, 300}, {600, 330}}),
        stroke({GestureDirection::up, GestureDirection::right}, {{300, 500}, {300, 300}, {600, 300}}),
        hidden,
        // A long stroke whose end moves far from its first legs: only the end's part of the line is drawn again.
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::up, GestureDirection::right,
                GestureDirection::up, GestureDirection::right},
               {{100, 600}, {100, 500}, {200, 500}, {200, 400}, {300, 400}, {300, 300}, {400, 300}}),
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::up, GestureDirection::right,
                GestureDirection::up, GestureDirection::right},
               {{100, 600}, {100, 500}, {200, 500}, {200, 400}, {300, 400}, {300, 300}, {450, 300}}),
        // Then back down across an early leg, which lies in the box drawn again.
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::up, GestureDirection::right,
                GestureDirection::up, GestureDirection::right, GestureDirection::down},
               {{100, 600}, {100, 500}, {200, 500}, {200, 400}, {300, 400}, {300, 300}, {450, 300}, {450, 550}}),
        stroke({GestureDirection::up, GestureDirection::right, GestureDirection::up, GestureDirection::right,
                GestureDirection::up, GestureDirection::right, GestureDirection::down, GestureDirection::left},
               {{100, 600},
                {100, 500},
                {200, 500},
                {200, 400},
                {300, 400},
                {300, 300},
                {450, 300},
                {450, 550},
                {50, 550}}),
        hidden,
        stroke({GestureDirection::left}, {{900, 200}, {700, 200}}),
        stroke({GestureDirection::down}, {{200, 100}, {200, 160}}),
    };
    // Each shape made from the one before is the shape a window that shows nothing yet makes of the whole stroke.
    for (const pellum::GestureOverlayStyle &style :
         {pellum::GestureOverlayStyle{Qt::blue, 4, 1}, pellum::GestureOverlayStyle{Qt::blue, 12, 1.5}}) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            GestureOverlayWindow whole(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0,
                                       dependencies, GestureOverlayWindow::Transparency::shaped);
            EXPECT_EQ(window.shapeStroke(states[i], style), whole.shapeStroke(states[i], style)) << "state " << i;
            const QRegion grown = shownShape(window);
            EXPECT_EQ(grown, shownShape(whole)) << "state " << i << ", line " << style.lineWidth;
            EXPECT_EQ(grown.isEmpty(), !states[i].isOverlayVisible) << "state " << i;
        }
    }
}

TEST_F(GestureOverlayWindowLiveTest, TheTranslucentWindowTakesNoInputEither) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    GestureOverlayWindow window(*recognizer, GestureOverlayWindow::scaleOf(screen), screen.bottom() + 1.0, dependencies,
                                GestureOverlayWindow::Transparency::translucent);
    window.orderFrontRegardless();
    ASSERT_TRUE(pumpUntil(recorder, [&] { return window.isVisible(); }));
    EXPECT_TRUE(pumpUntil(recorder, [&] { return inputRectangles(static_cast<unsigned long>(window.winId())) == 0; }));

    ASSERT_TRUE(xdotool(
        {QStringLiteral("mousemove"), QString::number(recorder.rootX() + 50), QString::number(recorder.rootY() + 50)}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(ButtonRelease, Button1) == 1; }));
    window.orderOut();
    EXPECT_FALSE(window.isVisible());
}

// The two ways of showing a stroke show the same one, at whatever scale the desktop runs: the translucent window
// paints it, the shaped one has the server fill its shape with the stroke's colour. Both are the line's width across
// each leg; every pixel the painting covers fully is in the shape and in the same colour there, and the shape reaches
// no further than a pixel beyond the painting (where the corner's curve falls on other pixels).
TEST_F(GestureOverlayWindowLiveTest, TheShapedAndTheTranslucentWindowShowTheSameStroke) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const x11support::ScreenScale scale = GestureOverlayWindow::scaleOf(screen);
    const qreal ratio = scale.ratio();
    const int x = recorder.rootX() + 400;
    const int y = recorder.rootY() + 250;
    // Left, then up: two legs and the rounded corner between them.
    const QList<QPoint> stroke{{x, y}, {x - 60, y}, {x - 120, y}, {x - 180, y}, {x - 180, y - 60}, {x - 180, y - 120}};
    const QRect area(x - 240, y - 180, 300, 240);
    const QRgb strokeColor = pellum::DefaultGestureOverlayStyleProvider().currentStyle().color.rgb();
    Display *display = client.display();
    const auto root = DefaultRootWindow(display);
    XSync(display, False);
    const QImage background = x11support::rootPixels(display, root, area);
    ASSERT_FALSE(background.isNull());

    // The screen with the stroke drawn whole, and whether both its ends showed; kept for a person to look at too.
    const auto capture = [&](GestureOverlayWindow::Transparency transparency, const QString &name) {
        GestureOverlayWindow window(*recognizer, scale, screen.bottom() + 1.0, dependencies, transparency);
        window.orderFrontRegardless();
        source->press({double(stroke.front().x()), double(stroke.front().y())});
        for (qsizetype i = 1; i < stroke.size(); ++i) {
            source->drag({double(stroke[i].x()), double(stroke[i].y())});
        }
        const bool shown = pumpUntil(recorder, [&] {
            return screenColor(x - 2, y) == strokeColor && screenColor(x - 180, y - 118) == strokeColor;
        });
        XSync(x11support::qtDisplay(), False);
        XSync(display, False);
        const QImage picture = x11support::rootPixels(display, root, area);
        EXPECT_TRUE(picture.save(
            testing_support::testArtifactPath(QStringLiteral("overlay-%1-at-%2x.png").arg(name).arg(ratio))));
        source->release({double(stroke.back().x()), double(stroke.back().y())});
        window.orderOut();
        return std::pair{shown, picture};
    };
    const auto [paintedShown, painted] =
        capture(GestureOverlayWindow::Transparency::translucent, QStringLiteral("translucent"));
    const auto [shapedShown, shaped] = capture(GestureOverlayWindow::Transparency::shaped, QStringLiteral("shaped"));
    ASSERT_TRUE(paintedShown);
    ASSERT_TRUE(shapedShown);
    ASSERT_EQ(painted.size(), background.size());
    ASSERT_EQ(shaped.size(), background.size());

    const auto touched = [&](const QImage &picture, int px, int py) {
        return px >= 0 && py >= 0 && px < picture.width() && py < picture.height() &&
               picture.pixel(px, py) != background.pixel(px, py);
    };
    // Across a leg at `at`, along `step`: the pixels in the stroke's colour, and those that differ from the screen
    // without the stroke.
    const auto across = [&](const QImage &picture, QPoint at, QPoint step) {
        int full = 0;
        int changed = 0;
        for (int i = -20; i <= 20; ++i) {
            const QPoint pixel = at + step * i;
            full += picture.pixel(pixel) == strokeColor ? 1 : 0;
            changed += touched(picture, pixel.x(), pixel.y()) ? 1 : 0;
        }
        return std::pair{full, changed};
    };
    const qreal lineWidth = pellum::DefaultGestureOverlayStyleProvider().currentStyle().lineWidth;
    const int width = x11support::nearestDevicePixel(lineWidth * ratio);
    // Halfway along the leg to the left, then along the leg up.
    const QPoint origin = area.topLeft();
    for (const auto &[at, step] : {std::pair{QPoint(x - 90, y) - origin, QPoint(0, 1)},
                                   std::pair{QPoint(x - 180, y - 60) - origin, QPoint(1, 0)}}) {
        EXPECT_EQ(across(shaped, at, step), std::pair(width, width)) << "shaped, at " << at.x() << "," << at.y();
        EXPECT_EQ(across(painted, at, step).first, width) << "translucent, at " << at.x() << "," << at.y();
    }

    int fullyPainted = 0;
    int missingFromShape = 0;
    int shapeBeyondMargin = 0;
    const int reach = 1;
    for (int py = 0; py < area.height(); ++py) {
        for (int px = 0; px < area.width(); ++px) {
            if (painted.pixel(px, py) == strokeColor) {
                ++fullyPainted;
                missingFromShape += shaped.pixel(px, py) == strokeColor ? 0 : 1;
            }
            if (!touched(shaped, px, py)) {
                continue;
            }
            // What the shape shows is the stroke's colour, and lies near what the painting touched.
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy) {
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    near = touched(painted, px + dx, py + dy);
                }
            }
            shapeBeyondMargin += near && shaped.pixel(px, py) == strokeColor ? 0 : 1;
        }
    }
    // About 300 units of line, the painted width across.
    EXPECT_GT(fullyPainted, int(280 * (lineWidth - 1) * ratio));
    EXPECT_EQ(missingFromShape, 0);
    EXPECT_EQ(shapeBeyondMargin, 0);
}

TEST_F(GestureOverlayWindowLiveTest, TheLiveCoordinatorCoversEveryScreenAndShapesWithoutACompositor) {
    GestureOverlayCoordinator coordinator(dependencies);
    coordinator.attach(*recognizer);
    EXPECT_EQ(coordinator.windowCount(), QGuiApplication::screens().size());
    drawStroke(recorder.rootX() + 300, recorder.rootY() + 200);
    // The stroke shows, and no screen is covered by a full-size opaque window.
    ASSERT_TRUE(pumpUntil(recorder, [&] {
        bool anyShown = false;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            anyShown = anyShown || (widget->isVisible() && boundingArea(*widget) > 0);
        }
        return anyShown;
    }));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            EXPECT_LT(boundingArea(*widget), long(widget->width()) * widget->height() / 20);
        }
    }
    coordinator.detach();
    EXPECT_EQ(coordinator.windowCount(), 0);
}

// On every screen and at every scale, the stroke shows where the pointer drew it: a stroke drawn on the right-hand
// screen, right of the desktop's middle, is filled along its whole length and the shape reaches no further than the
// line's own width beyond it.
TEST_F(GestureOverlayWindowLiveTest, TheStrokeShowsWhereItWasDrawnOnEveryScreen) {
    GestureOverlayCoordinator coordinator(dependencies);
    coordinator.attach(*recognizer);
    const auto screens = x11support::DesktopScales::live().screens();
    ASSERT_FALSE(screens.isEmpty());
    const x11support::ScreenScale right = screens.back();
    const int x = right.device().x() + right.device().width() * 3 / 4;
    const int y = right.device().y() + right.device().height() / 2;
    drawStroke(x, y);
    const int endX = x - 120;
    const QRgb strokeColor = pellum::DefaultGestureOverlayStyleProvider().currentStyle().color.rgb();
    ASSERT_TRUE(pumpUntil(recorder, [&] { return screenColor(endX + 2, y) == strokeColor; }));
    for (int along = endX + 2; along <= x - 2; along += 4) {
        EXPECT_EQ(screenColor(along, y), strokeColor) << along;
    }

    // The shown shape in root coordinates: the line, round caps and the shape's margin, in device pixels.
    QRect shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || boundingArea(*widget) == 0) {
            continue;
        }
        Display *display = client.display();
        const auto id = static_cast<unsigned long>(widget->winId());
        int originX = 0;
        int originY = 0;
        Window child = 0;
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
        int count = 0;
        int ordering = 0;
        XRectangle *rectangles = XShapeGetRectangles(display, id, ShapeBounding, &count, &ordering);
        for (int i = 0; i < count; ++i) {
            shown = shown.united(
                QRect(originX + rectangles[i].x, originY + rectangles[i].y, rectangles[i].width, rectangles[i].height));
        }
        if (rectangles) {
            XFree(rectangles);
        }
    }
    const qreal lineWidth = pellum::DefaultGestureOverlayStyleProvider().currentStyle().lineWidth;
    const int reach = int(std::ceil((lineWidth / 2 + 4) * right.ratio())) + 2;
    EXPECT_LE(std::abs(shown.left() - endX), reach) << shown.left();
    EXPECT_LE(std::abs(shown.right() - x), reach) << shown.right();
    EXPECT_LE(std::abs(shown.top() - y), reach) << shown.top();
    EXPECT_LE(std::abs(shown.bottom() - y), reach) << shown.bottom();

    // For a person to look at: the stroke over the client window, as the screen shows it.
    const QImage picture = x11support::rootPixels(client.display(), DefaultRootWindow(client.display()),
                                                  QRect(endX - 100, y - 100, 340, 200));
    EXPECT_TRUE(picture.save(
        testing_support::testArtifactPath(QStringLiteral("overlay-mid-stroke-at-%1x.png").arg(right.ratio()))));
    source->release({double(endX), double(y)});
    coordinator.detach();
}

} // namespace
} // namespace sorvel
