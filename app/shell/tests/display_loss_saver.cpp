// The program's stores and event source, with the same exit path as the program, for the live test that takes the
// X server away: it makes one change, says so on its standard output and waits. The save debounce is an hour long,
// so the change can reach the settings file only through the exit path.
#include "shell/save_on_display_loss.h"

#include "foundation/qt_scheduler.h"
#include "pipeline/x11/x11_input_event_source.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/infrastructure/gesture_persistence.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv) {
    using namespace sorvel;
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: display_loss_saver <settings file> <gesture name>\n");
        return 2;
    }
    const QString settingsPath = QString::fromLocal8Bit(argv[1]);
    const QString gestureName = QString::fromLocal8Bit(argv[2]);

    foundation::QtScheduler scheduler;
    auto defaults = SettingsUserDefaults::iniFile(settingsPath);
    auto gestures = std::make_shared<GesturesStore>(std::make_shared<DefaultsGesturePersistence>(*defaults), scheduler,
                                                    std::chrono::hours(1), LogChannel::disabled(),
                                                    std::make_shared<testing::TableStringLookup>());
    // Written once, so that what the test finds later can only be the change below.
    gestures->flushPendingSave();

    auto source = std::make_shared<X11InputEventSource>(scheduler);
    if (!source->start(
            [](const pellum::GestureInputEvent &) { return pellum::GestureEventDisposition::passThrough; })) {
        std::fprintf(stderr, "display_loss_saver: the event source did not start\n");
        return 3;
    }
    shell::SaveOnDisplayLoss saveOnDisplayLoss(shell::saveBeforeExit(source, gestures, {}, defaults.get()));

    gestures->add(GestureInfo::make(gestureName, {pellum::GestureDirection::up, pellum::GestureDirection::down},
                                    {GestureAction::custom(QStringLiteral("display-loss"))}, GestureScope::global()));
    if (!gestures->hasPendingSave()) {
        std::fprintf(stderr, "display_loss_saver: the change was saved at once\n");
        return 4;
    }
    std::printf("changed\n");
    std::fflush(stdout);
    return application.exec();
}
