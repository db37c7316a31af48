/*
 * Checks that an observer's subscription lasts as long as its token, even when a token ends in the
 * middle of a notification or after the list itself is gone.
 */
#include "foundation/observation.h"

#include <gtest/gtest.h>

#include <optional>

using foundation::ObservationToken;
using foundation::ObserverList;

TEST(ObserverList, TokensEndSubscriptionsEvenDuringNotification) {
    ObserverList<int> list;
    std::vector<std::string> calls;
    // Declared before the first observer, whose callback must be able to reset it, and filled only
    // afterwards.
    std::optional<ObservationToken> second;
    auto first = list.observe([&](int value) {
        calls.push_back("first " + std::to_string(value));
        second.reset(); // cancels the next observer before it is reached
    });
    second = list.observe([&](int) { calls.push_back("second"); });
    auto third = list.observe([&](int value) { calls.push_back("third " + std::to_string(value)); });

    list.notify(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "third 7"}));
    EXPECT_EQ(list.count(), 2u);

    first.cancel();
    // Assigning an empty token ends the subscription the old one held, just as cancel() does.
    third = ObservationToken();
    EXPECT_TRUE(list.isEmpty());
}

TEST(ObserverList, TokenMayOutliveTheList) {
    ObservationToken token;
    {
        ObserverList<> list;
        token = list.observe([] {});
    }
    // The list is already destroyed, so cancelling must not reach into it.
    token.cancel();
    EXPECT_FALSE(token.isActive());
}
