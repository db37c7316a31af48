#include "gesture_detail_fixture.h"

#include "features/gesture_detail/gestures_editor_view_model.h"

#include "pellum/gesture_recognizer.h"
#include "pellum/testing/in_memory_gesture_tree_builder.h"
#include "pellum/testing/recording_overlay_manager.h"
#include "pellum/testing/scripted_event_source.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using D = pellum::GestureDirection;

namespace {

// The real recogniser over a scripted event source, behind the box the editor records through.
struct RealRecognizer {
    foundation::ManualScheduler scheduler;
    std::shared_ptr<pellum::testing::ScriptedEventSource> source =
        std::make_shared<pellum::testing::ScriptedEventSource>(&scheduler);
    pellum::testing::InMemoryGestureTreeBuilder<QUuid> trees;
    std::shared_ptr<pellum::GestureRecognizer<QUuid>> recognizer;
    std::unique_ptr<pellum::GestureRecognizerBox> box;

    RealRecognizer() {
        pellum::GestureRecognizerConfiguration<QUuid> configuration(
            [] { return true; }, [] { return true; }, std::make_shared<pellum::testing::RecordingOverlayManager>());
        configuration.autoStartEnabled = false;
        recognizer =
            std::make_shared<pellum::GestureRecognizer<QUuid>>(scheduler, source, trees.provider(), configuration);
        box = std::make_unique<pellum::GestureRecognizerBox>(recognizer);
    }

    // Each event arrives on its own turn of the event loop, so the recogniser's coalesced state reaches the box
    // in between, as on the desktop.
    void stroke(QList<pellum::GesturePoint> points) {
        source->press(points.takeFirst());
        scheduler.runPending();
        const auto last = points.takeLast();
        for (const auto &point : points) {
            source->drag(point);
            scheduler.runPending();
        }
        source->release(last);
        scheduler.runPending();
    }
};

} // namespace

TEST(PatternRecordingTest, TheRealRecogniserInRegistrationModeRecordsAnyStrokeAsThePattern) {
    sorvel::features::testing::GestureDetailFixture fixture;
    RealRecognizer real;
    GestureEditorServices services{fixture.gesturesBox, fixture.appsBox, *real.box, fixture.defaults, fixture.strings};
    GesturesEditorViewModel editor(GesturesEditorMode::add(), GestureScope::global(), services);

    ASSERT_FALSE(real.recognizer->isEnabled());
    editor.startRecording();
    real.scheduler.runPending();
    EXPECT_TRUE(real.recognizer->isEnabled());
    EXPECT_TRUE(real.recognizer->isRegistrationMode());

    // No tree knows this pattern: registration mode records it anyway.
    real.stroke({{100, 100}, {160, 100}, {160, 160}, {100, 160}, {100, 161}});
    EXPECT_FALSE(editor.isWaitingForGesture());
    EXPECT_EQ(editor.pattern(), (GesturePattern{D::right, D::down, D::left}));
    real.scheduler.runPending();
    EXPECT_FALSE(real.recognizer->isRegistrationMode());
    // It was off before the recording and is off again.
    EXPECT_FALSE(real.recognizer->isEnabled());
}
