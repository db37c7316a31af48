#include "shell/save_on_display_loss.h"

#include "pipeline/x11/x11_input_event_source.h"
#include "sorvel/core/log_channel.h"
#include "sorvel/infrastructure/flush_saves_on_quit.h"

#include <atomic>
#include <cstdlib>

namespace sorvel::shell {

namespace {

// exit() hooks take no context: the armed object is the one piece of process-wide state this needs.
std::atomic<SaveOnDisplayLoss *> armed{nullptr};

} // namespace

SaveOnDisplayLoss::SaveOnDisplayLoss(std::function<void()> lastWords)
    : m_lastWords(std::move(lastWords)), m_thread(std::this_thread::get_id()) {
    static const bool registered = std::atexit([] { SaveOnDisplayLoss::runArmed(); }) == 0;
    (void)registered;
    armed.store(this);
}

SaveOnDisplayLoss::~SaveOnDisplayLoss() {
    SaveOnDisplayLoss *self = this;
    armed.compare_exchange_strong(self, nullptr);
}

void SaveOnDisplayLoss::runArmed() {
    // Only on the thread that made the hook: elsewhere the GUI thread would still be running beside it.
    if (SaveOnDisplayLoss *hook = armed.load(); hook && hook->m_thread == std::this_thread::get_id()) {
        armed.store(nullptr);
        if (hook->m_lastWords) {
            hook->m_lastWords();
        }
    }
}

std::function<void()> saveBeforeExit(std::weak_ptr<X11InputEventSource> inputEventSource,
                                     std::weak_ptr<GesturesStore> gestures,
                                     std::weak_ptr<RegisteredAppsStore> registeredApps, UserDefaults *defaults) {
    return [inputEventSource = std::move(inputEventSource), gestures = std::move(gestures),
            registeredApps = std::move(registeredApps), defaults] {
        if (const auto source = inputEventSource.lock()) {
            source->stopThreadsForExit();
        }
        flushSavesAtExit(gestures, registeredApps, defaults, SorvelLogger::storage());
    };
}

} // namespace sorvel::shell
