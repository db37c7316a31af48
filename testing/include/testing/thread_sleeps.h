#pragma once

namespace testing_support {

// How many times the calling thread has slept so far (its voluntary context switches): each wait for the X server
// that did not find its reply already there is one. -1 where the system does not say.
long sleepsOfThisThread();

} // namespace testing_support
