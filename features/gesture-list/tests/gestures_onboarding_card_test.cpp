/*
 * Builds the onboarding card for chosen step states and drives it through child widgets looked up
 * by object name, so those names are part of what the tests rely on. Clicks run the card's
 * callbacks, which raise counters in the fixture, or change which children exist. The last test
 * needs a window that can become active, because it compares a button's pixels before and after
 * Tab gives it the focus.
 */
#include "features/gesture-list/gestures_onboarding_card.h"

#include "features/gesture-list/testing/map_string_lookup.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;

namespace {

struct CardFixture {
    explicit CardFixture(GesturesOnboardingStatus status)
        : card(
              status, [this] { ++grants; }, [this] { ++dismissals; }, strings) {}

    // Null when no child has both this name and type T, so a button of another class needs its own
    // T.
    template <typename T = QPushButton> T *find(const char *name) const {
        return card.findChild<T *>(QString::fromLatin1(name));
    }
    // The step must exist: the result of the lookup is used without a null check.
    bool stepDone(const char *name) const {
        return card.findChild<QWidget *>(QString::fromLatin1(name))->property("done").toBool();
    }

    MapStringLookup strings;
    int grants = 0;
    int dismissals = 0;
    // Declared last because members initialise in this order: the card's constructor receives the
    // strings, and its callbacks write to the counters.
    GesturesOnboardingCard card;
};

} // namespace

TEST(GesturesOnboardingCardTest, StatusIsCompleteOnlyWithAllThreeSteps) {
    // Each bit of the mask is one step: 3 gives {true, true, false}, which is incomplete, and 7
    // sets all three.
    for (int mask = 0; mask < 8; ++mask) {
        const GesturesOnboardingStatus status{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
        EXPECT_EQ(status.allComplete(), mask == 7) << mask;
    }
}

TEST(GesturesOnboardingCardTest, ChecklistTicksDoneStepsAndOffersTheGrantButtonWhileNeeded) {
    CardFixture open(GesturesOnboardingStatus{false, false, false});
    EXPECT_FALSE(open.stepDone("onboarding-step-accessibility"));
    EXPECT_FALSE(open.stepDone("onboarding-step-gesture"));
    ASSERT_NE(open.find("onboarding-grant"), nullptr);
    open.find("onboarding-grant")->click();
    EXPECT_EQ(open.grants, 1);
    open.find<QAbstractButton>("onboarding-dismiss")->click();
    open.find<QToolButton>("onboarding-close")->click();
    // Both buttons run the same callback, one call each.
    EXPECT_EQ(open.dismissals, 2);

    CardFixture granted(GesturesOnboardingStatus{true, false, false});
    EXPECT_TRUE(granted.stepDone("onboarding-step-accessibility"));
    EXPECT_FALSE(granted.stepDone("onboarding-step-app"));
    EXPECT_EQ(granted.find("onboarding-grant"), nullptr);
}

TEST(GesturesOnboardingCardTest, CompletedFormFoldsAndOpensAgain) {
    CardFixture done(GesturesOnboardingStatus{true, true, true});
    EXPECT_EQ(done.find("onboarding-grant"), nullptr);
    ASSERT_NE(done.find("onboarding-hide"), nullptr);
    done.find("onboarding-hide")->click();
    EXPECT_TRUE(done.card.isCollapsed());
    // A lookup also finds hidden children, so null means the button has left the card, not just
    // become invisible.
    EXPECT_EQ(done.find("onboarding-hide"), nullptr);
    ASSERT_NE(done.find<QAbstractButton>("onboarding-reopen"), nullptr);
    done.find<QAbstractButton>("onboarding-reopen")->click();
    EXPECT_FALSE(done.card.isCollapsed());
    EXPECT_NE(done.find("onboarding-hide"), nullptr);
}

// The card's quiet buttons are reached with Tab like any other; a keyboard user must see which one has the focus.
TEST(GesturesOnboardingCardTest, TheQuietButtonsShowTheKeyboardFocus) {
    CardFixture open(GesturesOnboardingStatus{true, true, false});
    CardFixture folded(GesturesOnboardingStatus{true, true, true});
    folded.find<QAbstractButton>("onboarding-hide")->click();
    for (auto [fixture, name] : {std::pair{&open, "onboarding-dismiss"}, std::pair{&folded, "onboarding-reopen"}}) {
        SCOPED_TRACE(name);
        fixture->card.resize(420, fixture->card.sizeHint().height());
        fixture->card.show();
        fixture->card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture->card));
        auto *button = fixture->find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        // The reference image must be taken without focus, which showing the window may already
        // have given to this button.
        button->clearFocus();
        const QImage unfocused = button->grab().toImage();
        for (int step = 0; step < 10 && !button->hasFocus(); ++step) {
            // With no focus widget, as after clearFocus, the key goes to the card itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &fixture->card, Qt::Key_Tab);
        }
        ASSERT_TRUE(button->hasFocus()) << "Tab reaches it";
        EXPECT_NE(button->grab().toImage(), unfocused);
        fixture->card.hide();
    }
}
