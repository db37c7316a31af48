#pragma once

typedef struct _XDisplay Display;

namespace testing_support {

// Lets go of every pointer button and key that the X server reports held, through XTest, and waits until the
// server has taken the releases. Live tests call it in their teardown, after their own grabs are gone: a test that
// failed between a press and its release must not leave the button down for every test after it.
void releaseHeldInput(Display *display);

// The pointer buttons the X server reports held, as the button masks of a pointer query (Button1Mask ...).
unsigned int heldPointerButtons(Display *display);

} // namespace testing_support
