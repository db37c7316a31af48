/*
 * Checks the value behaviour of input events and their kinds, the set operations on modifier
 * flags, their conversion to and from Qt modifiers, and the numbers of the two dispositions. The
 * event tests vary one field at a time, so each inequality points at a single field. The modifier
 * test changes one set step by step, so its assertions depend on their order.
 */
#include "pellum/gesture_event_disposition.h"
#include "pellum/gesture_input_event.h"

#include <gtest/gtest.h>

using namespace pellum;

namespace {

using Kind = GestureInputEvent::Kind;

TEST(GestureInputEventKind, EqualityComparesCaseAndKeyCode) {
    EXPECT_EQ(Kind::rightMouseDown(), Kind::rightMouseDown());
    EXPECT_NE(Kind::keyDown(53), Kind::keyDown(54));
    EXPECT_EQ(Kind::keyDown(53), Kind::keyDown(53));
    for (const auto mouse : {Kind::rightMouseDown(), Kind::rightMouseDragged(), Kind::rightMouseUp()}) {
        EXPECT_NE(Kind::keyDown(53), mouse);
        // Key code 0 is still a key event: it must differ from a mouse kind, which has no key code
        // to compare.
        EXPECT_NE(Kind::keyDown(0), mouse);
    }
    EXPECT_NE(Kind::rightMouseDown(), Kind::rightMouseUp());
    EXPECT_EQ(qHash(Kind::keyDown(53), 1), qHash(Kind::keyDown(53), 1));
    // Unequal values may share a hash in general; for these fixed inputs the line shows that the
    // key code takes part.
    EXPECT_NE(qHash(Kind::keyDown(53), 1), qHash(Kind::keyDown(54), 1));
}

TEST(GestureInputEvent, EqualityCoversEveryField) {
    const GestureInputEvent event{Kind::rightMouseDragged(), {1, 2}, GestureModifierFlags::shift};
    EXPECT_EQ(event, (GestureInputEvent{Kind::rightMouseDragged(), {1, 2}, GestureModifierFlags::shift}));
    EXPECT_NE(event, (GestureInputEvent{Kind::rightMouseDragged(), {1, 3}, GestureModifierFlags::shift}));
    EXPECT_NE(event, (GestureInputEvent{Kind::rightMouseDragged(), {1, 2}, GestureModifierFlags::command}));
    EXPECT_NE(event, (GestureInputEvent{Kind::rightMouseUp(), {1, 2}, GestureModifierFlags::shift}));
    EXPECT_EQ(qHash(event, 5),
              qHash(GestureInputEvent{Kind::rightMouseDragged(), {1, 2}, GestureModifierFlags::shift}, 5));
}

TEST(GestureModifierFlags, BehavesAsAnOptionSetOverRawBits) {
    using F = GestureModifierFlags;
    EXPECT_EQ((F::command | F::shift).rawValue(), 9);
    // Braces choose the list constructor, which merges 1 and 8, while parentheses take 9 as the
    // raw value.
    EXPECT_EQ((F{F::command, F::shift}), F(9));
    EXPECT_TRUE(F().isEmpty());

    // Bit 16 lies above the four named ones, so the set is not empty although it contains none of
    // them.
    const F unnamed(16);
    EXPECT_FALSE(unnamed.isEmpty());
    for (const auto member : {F::command, F::option, F::control, F::shift}) {
        EXPECT_FALSE(unnamed.contains(member));
    }
    EXPECT_EQ(unnamed.rawValue(), 16);

    // The set starts as 2; the first insert makes it 6, and the second finds the bit already there
    // and reports false.
    F flags{F::option};
    EXPECT_TRUE(flags.insert(F::control));
    EXPECT_FALSE(flags.insert(F::control));
    // The argument is 10, but only 2 is present in 6, so 2 is returned and 4 remains.
    EXPECT_EQ(flags.remove(F::option | F::shift), F::option);
    EXPECT_EQ(flags, F::control);
    // The argument is 5 and the set 4: the overlap 4 is returned, and the set becomes 5 for the
    // checks that follow.
    EXPECT_EQ(flags.update(F::control | F::command), F::control);
    EXPECT_TRUE(F::control.isSubset(flags));
    EXPECT_TRUE(flags.isSuperset(F::command));
    EXPECT_TRUE(flags.isDisjoint(F::shift));
    // Leaves the set itself unchanged, so the next line still starts from 5 and gets 1 after
    // taking away 4.
    EXPECT_EQ(flags ^ F::command, F::control);
    EXPECT_EQ(flags.subtracting(F::control), F::command);
    EXPECT_EQ(qHash(F(12), 2), qHash(F{F::control, F::shift}, 2));
}

TEST(GestureModifierFlags, ConvertsThroughTheProgramsModifierMapping) {
    using F = GestureModifierFlags;
    // command is the Control key and control is Super, as the one shared mapping says.
    EXPECT_EQ(F::fromModifierKeys(foundation::modifierKeysFromQt(Qt::ControlModifier)), F::command);
    EXPECT_EQ(F::fromModifierKeys(foundation::modifierKeysFromQt(Qt::MetaModifier | Qt::AltModifier)),
              (F{F::control, F::option}));
    // The input is 8 and 32, that is 40; the conversion masks it to 8, so the unnamed bit never
    // reaches the Qt mapping.
    EXPECT_EQ(foundation::qtModifiersFromKeys((F::shift | F(32)).toModifierKeys()), Qt::ShiftModifier);
}

TEST(GestureEventDisposition, HasTheTwoAnswersInOrder) {
    // Pins the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(GestureEventDisposition::consume), 0);
    EXPECT_EQ(static_cast<int>(GestureEventDisposition::passThrough), 1);
}

} // namespace
