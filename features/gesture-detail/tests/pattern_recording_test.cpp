/*
 * Runs the editor's view model against the real gesture recogniser, to check that recording works
 * through the actual state changes and not just through published ones. Scripted pointer events
 * enter the recogniser, its state passes through the box to the editor, and the editor's requests
 * go back the same way. Time and event turns advance only when the case runs the manual scheduler,
 * so it has to do so after each request before it looks at the recogniser.
 */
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
    // Declared first because the source and the recogniser are built with it. Members are
    // destroyed in reverse order, so it also outlasts the references held here to both.
    foundation::ManualScheduler scheduler;
    std::shared_ptr<pellum::testing::ScriptedEventSource> source =
        std::make_shared<pellum::testing::ScriptedEventSource>(&scheduler);
    pellum::testing::InMemoryGestureTreeBuilder<QUuid> trees;
    std::shared_ptr<pellum::GestureRecognizer<QUuid>> recognizer;
    std::unique_ptr<pellum::GestureRecognizerBox> box;

    // One answer serves both permission callbacks, so passing false gives a recogniser that is
    // refused permission from the beginning.
    explicit RealRecognizer(bool permitted = true) {
        pellum::GestureRecognizerConfiguration<QUuid> configuration(
            [permitted] { return permitted; }, [permitted] { return permitted; },
            std::make_shared<pellum::testing::RecordingOverlayManager>());
        // Keeps the recogniser off until it is asked to start, so a start seen by a case comes
        // from the editor's recording.
        configuration.autoStartEnabled = false;
        recognizer =
            std::make_shared<pellum::GestureRecognizer<QUuid>>(scheduler, source, trees.provider(), configuration);
        box = std::make_unique<pellum::GestureRecognizerBox>(recognizer);
    }

    // Each event arrives on its own turn of the event loop, so the recogniser's coalesced state reaches the box
    // in between, as on the desktop.
    void stroke(QList<pellum::GesturePoint> points) {
        // The list is a copy and is used up from both ends: the first point presses, the last
        // releases and those between drag. It therefore needs at least two points.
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
    // The request to start shows in the recogniser only after its pending work has run.
    real.scheduler.runPending();
    EXPECT_TRUE(real.recognizer->isEnabled());
    EXPECT_TRUE(real.recognizer->isRegistrationMode());

    // No tree knows this pattern: registration mode records it anyway.
    real.stroke({{100, 100}, {160, 100}, {160, 160}, {100, 160}, {100, 161}});
    EXPECT_FALSE(editor.isWaitingForGesture());
    // The points go 60 to the right, 60 down, as y grows downwards, and 60 to the left. The final
    // step of a single unit is too short to add a direction.
    EXPECT_EQ(editor.pattern(), (GesturePattern{D::right, D::down, D::left}));
    // Switching registration mode off and stopping are left to a further turn, so the checks below
    // need this run.
    real.scheduler.runPending();
    EXPECT_FALSE(real.recognizer->isRegistrationMode());
    // It was off before the recording and is off again.
    EXPECT_FALSE(real.recognizer->isEnabled());
}

// Without a stroke source the recorder must not wait in silence: it says why and what to do, and recovers by itself
// once capture works again.
TEST(PatternRecordingTest, TellsWhyNoStrokeCanArriveWhileRecognitionCannotRun) {
    sorvel::features::testing::GestureDetailFixture fixture;
    // Permission is refused, so recognition stays off although the editor asks for it. The editor
    // keeps waiting and reports that as the obstacle.
    RealRecognizer refused(false);
    GestureEditorServices services{fixture.gesturesBox, fixture.appsBox, *refused.box, fixture.defaults,
                                   fixture.strings};
    GesturesEditorViewModel editor(GesturesEditorMode::add(), GestureScope::global(), services);
    EXPECT_EQ(editor.recordingObstacle(), std::nullopt) << "nothing to tell before recording";
    editor.startRecording();
    refused.scheduler.runPending();
    EXPECT_TRUE(editor.isWaitingForGesture());
    EXPECT_EQ(editor.recordingObstacle(), GesturesEditorViewModel::RecordingObstacle::recognitionOff);
    EXPECT_FALSE(editor.recordingObstacleText().isEmpty());
    editor.cancelRecording();
    EXPECT_EQ(editor.recordingObstacle(), std::nullopt);

    RealRecognizer failing;
    // Permission is granted here but the event source fails to start, which has to be told apart
    // from recognition being off.
    failing.source->startSucceeds = false;
    GestureEditorServices failingServices{fixture.gesturesBox, fixture.appsBox, *failing.box, fixture.defaults,
                                          fixture.strings};
    GesturesEditorViewModel recorder(GesturesEditorMode::add(), GestureScope::global(), failingServices);
    int changes = 0;
    QObject::connect(&recorder, &GesturesEditorViewModel::changed, [&changes] { ++changes; });
    recorder.startRecording();
    failing.scheduler.runPending();
    EXPECT_EQ(recorder.recordingObstacle(), GesturesEditorViewModel::RecordingObstacle::captureUnavailable);
    EXPECT_NE(recorder.recordingObstacleText(), editor.recordingObstacleText()) << "each obstacle has its own advice";

    failing.source->startSucceeds = true;
    // Starting the recording has raised this count already. From zero, a later rise can only come
    // from the recovery.
    changes = 0;
    // One second on the manual clock is enough for the recogniser to try the source again, with no
    // new request from the editor.
    failing.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(recorder.recordingObstacle(), std::nullopt);
    EXPECT_GT(changes, 0) << "the form is told that the obstacle is gone";
    failing.stroke({{100, 100}, {160, 100}, {160, 101}});
    // The original wait is still in force after the recovery and takes this stroke: 60 to the
    // right counts, the last single unit does not.
    EXPECT_EQ(recorder.pattern(), (GesturePattern{D::right}));
}
