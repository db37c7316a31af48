/*
 * Pastes from an X11 clipboard owner and checks that actions arrive, while oversized text is
 * refused before any of it is sent. The paste helper runs an event loop until the answer comes or
 * ten seconds have passed.
 */
#include "features/gesture_detail/action_clipboard.h"

#include "testing/x11_clipboard_owner.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using testing_support::clipboardContentOf;
using testing_support::X11ClipboardOwner;

namespace {

using PasteResult = std::variant<QList<GestureAction>, ActionClipboardError>;

// Runs the GUI thread's events until the paste has an answer: another program's content arrives from a worker.
std::optional<PasteResult> paste(ActionPasteboard &pasteboard) {
    std::optional<PasteResult> found;
    QEventLoop loop;
    // Without this limit an owner that never answers would hang the test; with it the result is
    // simply empty.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    readActionsFromPasteboard(pasteboard, [&](PasteResult result) {
        found = std::move(result);
        loop.quit();
    });
    // The answer may already have come during the call. A quit before exec has no effect, so the
    // loop would then run until the timer.
    if (!found) {
        loop.exec();
    }
    return found;
}

TEST(ActionPasteboardLive, AnotherProgramsActionsPasteAndItsOversizedTextIsRefusedUnsent) {
    const QList<GestureAction> actions{GestureAction::core(ordane::Action::copy())};
    SystemActionPasteboard pasteboard;
    {
        X11ClipboardOwner owner(actionClipboardType().toUtf8(), ActionClipboardPayload{1, actions}.encoded(),
                                X11ClipboardOwner::Offer::property);
        ASSERT_TRUE(owner.owns());
        const auto pasted = paste(pasteboard);
        ASSERT_TRUE(pasted && std::holds_alternative<QList<GestureAction>>(*pasted));
        EXPECT_EQ(std::get<QList<GestureAction>>(*pasted), actions);
    }
    X11ClipboardOwner owner("UTF8_STRING", clipboardContentOf(3 * ActionClipboardPayload::maximumSize),
                            X11ClipboardOwner::Offer::incremental);
    ASSERT_TRUE(owner.owns());
    const auto refused = paste(pasteboard);
    ASSERT_TRUE(refused && std::holds_alternative<ActionClipboardError>(*refused));
    EXPECT_EQ(std::get<ActionClipboardError>(*refused), ActionClipboardError::invalid);
    // Zero bytes sent shows that the refusal came before the transfer and not after reading the
    // content.
    EXPECT_EQ(owner.sentBytes(), 0);
}

} // namespace
