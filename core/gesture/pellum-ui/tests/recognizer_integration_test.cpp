// The boxes and the overlay view over the real recogniser, whose notifications arrive coalesced, one per turn.
#include "pellum/gesture_overlay_view.h"
#include "pellum/gesture_recognizer.h"
#include "pellum/gesture_recognizer_box.h"

#include "foundation/manual_scheduler.h"

#include "pellum/testing/in_memory_gesture_tree_builder.h"
#include "pellum/testing/scripted_event_source.h"
#include "test_artifacts.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace pellum;

namespace {

class RecognizerIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GestureRecognizerConfiguration<QUuid> configuration([] { return true; }, [] { return true; });
        // Leaves the first start to each test, so no automatic start queued on the scheduler can
        // add a state change to the counts. It has to be set before the recogniser copies the
        // configuration.
        configuration.autoStartEnabled = false;
        // Strokes are followed only while some pattern continues them.
        trees.addGlobal({GestureDirection::right}, QUuid::createUuid());
        // Lets the stroke that turns downwards in the overlay test stay followed after its corner.
        trees.addGlobal({GestureDirection::right, GestureDirection::down}, QUuid::createUuid());
        recognizer = std::make_shared<GestureRecognizer<QUuid>>(scheduler, source, trees.provider(), configuration);
    }

    // Hands every coalesced notification of this turn to the observers.
    void deliver() { scheduler.runPending(); }

    // Declared first and so destroyed last, because the recogniser keeps a reference to it and
    // cancels its tasks there.
    foundation::ManualScheduler scheduler;
    std::shared_ptr<pellum::testing::ScriptedEventSource> source =
        std::make_shared<pellum::testing::ScriptedEventSource>(&scheduler);
    pellum::testing::InMemoryGestureTreeBuilder<QUuid> trees;
    std::shared_ptr<GestureRecognizer<QUuid>> recognizer;
};

TEST_F(RecognizerIntegrationTest, AChangeOfTheRecognizerReachesTheBoxOnce) {
    GestureRecognizerBox box(recognizer);
    int changes = 0;
    QObject::connect(&box, &GestureRecognizerBox::stateChanged, [&] { ++changes; });

    box.start();
    // The recogniser may already have changed, but the box learns of it only when the pending
    // notification runs.
    EXPECT_FALSE(box.isEnabled());
    deliver();
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(changes, 1);

    // A stroke: the session start changes the control half once; moving on only changes the overlay half.
    source->press({100, 100});
    // Moves 60 points, beyond the default threshold of 25 for starting a session, so recording
    // begins with this one drag.
    source->drag({160, 100});
    deliver();
    EXPECT_TRUE(box.isRecording());
    const int afterStart = changes;
    EXPECT_EQ(afterStart, 2);
    // Delivers after each of the 14 drags, so coalescing cannot hide a stray control change; the
    // path keeps heading right and adds no direction.
    for (int x = 170; x <= 300; x += 10) {
        source->drag({static_cast<double>(x), 101});
        deliver();
    }
    EXPECT_EQ(changes, afterStart);

    // Stopping in mid-stroke ends both recording and enablement, but one delivery carries both, so
    // the count rises by one.
    box.stop();
    deliver();
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(box.isRecording());
    EXPECT_EQ(changes, afterStart + 1);
}

TEST_F(RecognizerIntegrationTest, TheOverlayViewDrawsTheStrokeTheRecognizerPublishes) {
    GestureOverlayView view(*recognizer, {0, 0}, 400, GestureOverlayDependencies(scheduler, 1.0 / 60));
    view.resize(400, 400);
    recognizer->start();
    deliver();
    EXPECT_TRUE(view.isTimelinePaused());

    source->press({50, 60});
    for (int x = 60; x <= 300; x += 15) {
        source->drag({static_cast<double>(x), 62});
    }
    for (int y = 70; y <= 320; y += 15) {
        source->drag({302, static_cast<double>(y)});
    }
    // One delivery covers the press and both legs, so the view gets the whole stroke at once.
    deliver();
    EXPECT_FALSE(view.isTimelinePaused());

    QImage image = transparentImage(400, 400);
    // Leaving out DrawWindowBackground keeps untouched pixels transparent, which the checks below
    // depend on.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The first leg runs along y = 62; a row either side is accepted for antialiasing.
    EXPECT_TRUE(isPainted(image, 150, 62) || isPainted(image, 150, 61) || isPainted(image, 150, 63));
    // Lies inside the corner, far from the leg at y = 62 and the one at x = 302.
    EXPECT_TRUE(isTransparent(image, 150, 200));
    EXPECT_FALSE(isBlank(image));
    EXPECT_FALSE(writeTestArtifact(image, QStringLiteral("overlay-frame-from-recognizer.png")).isEmpty());

    // The release hides the overlay: the timeline stops.
    source->release({302, 320});
    deliver();
    EXPECT_TRUE(view.isTimelinePaused());
    recognizer->stop();
}

} // namespace
