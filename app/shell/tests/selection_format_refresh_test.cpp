/*
 * Hands hand-built Qt events straight to the event filter of SelectionFormatRefresh and counts how
 * often its callback runs. Two small factories build presses with a chosen timestamp. The
 * parameterised test gives a new filter one event per case, so no case sees what an earlier one
 * left behind; the last test keeps one filter across several deliveries, because what it checks
 * depends on what the filter has seen before.
 */
#include "shell/x11/selection_owner_events.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

using sorvel::shell::SelectionFormatRefresh;

std::unique_ptr<QEvent> keyPress(Qt::Key key, quint64 time) {
    auto event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier);
    // The QKeyEvent constructor takes no time, so the timestamp is set afterwards; the caller
    // picks it to tell one press from the next.
    event->setTimestamp(time);
    return event;
}

std::unique_ptr<QEvent> mousePress(Qt::MouseButton button, quint64 time) {
    // The button is passed twice: once as the one that caused the event, once as the set of
    // buttons held down after it.
    auto event = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button,
                                               Qt::NoModifier);
    event->setTimestamp(time);
    return event;
}

struct InputCase {
    const char *name;
    // A factory instead of an event: gtest copies its parameters, and a unique_ptr cannot be
    // copied. Each run makes its own event.
    std::function<std::unique_ptr<QEvent>()> make;
    bool refreshes;
};

class SelectionFormatRefreshInputTest : public testing::TestWithParam<InputCase> {};

TEST_P(SelectionFormatRefreshInputTest, RefreshesBeforeInputThatCanPasteOnly) {
    int refreshes = 0;
    SelectionFormatRefresh refresh([&refreshes] { ++refreshes; });
    QObject receiver;
    const auto event = GetParam().make();
    refresh.eventFilter(&receiver, event.get());
    // Compares with an exact count, so a case that should refresh also fails if the callback runs
    // twice for its one event.
    EXPECT_EQ(refreshes, GetParam().refreshes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SelectionFormatRefreshInputTest,
    testing::Values(InputCase{"activation", [] { return std::make_unique<QEvent>(QEvent::ApplicationActivate); }, true},
                    InputCase{"middle", [] { return mousePress(Qt::MiddleButton, 10); }, true},
                    InputCase{"left", [] { return mousePress(Qt::LeftButton, 10); }, true},
                    InputCase{"control", [] { return keyPress(Qt::Key_Control, 10); }, true},
                    InputCase{"shift", [] { return keyPress(Qt::Key_Shift, 10); }, true},
                    InputCase{"paste", [] { return keyPress(Qt::Key_Paste, 10); }, true},
                    InputCase{"menu", [] { return keyPress(Qt::Key_Menu, 10); }, true},
                    InputCase{"letter", [] { return keyPress(Qt::Key_A, 10); }, false},
                    InputCase{
                        "release",
                        [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); },
                        false},
                    InputCase{"move",
                              [] {
                                  return std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1),
                                                                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                              },
                              false}),
    [](const testing::TestParamInfo<InputCase> &info) { return std::string(info.param.name); });

// The same press, stamped 20, goes to the child and then to the parent, as Qt does when a widget
// leaves an event unhandled: the count stays at 1. A different press, stamped 21, raises it to 2,
// which shows that the filter is not simply spent after its first refresh.
TEST(SelectionFormatRefreshTest, APressThatReachesSeveralWidgetsRefreshesOnce) {
    int refreshes = 0;
    SelectionFormatRefresh refresh([&refreshes] { ++refreshes; });
    QObject child;
    QObject parent;
    const auto press = mousePress(Qt::MiddleButton, 20);
    refresh.eventFilter(&child, press.get());
    refresh.eventFilter(&parent, press.get());
    EXPECT_EQ(refreshes, 1);
    const auto next = keyPress(Qt::Key_Control, 21);
    refresh.eventFilter(&parent, next.get());
    EXPECT_EQ(refreshes, 2);
}

} // namespace
