#pragma once

#include <QByteArray>

#include <map>

namespace testing_support {

// How many times the calling thread has slept so far (its voluntary context switches): each wait for the X server
// that did not find its reply already there is one. -1 where the system does not say.
long sleepsOfThisThread();

// The same of each thread of this process whose name begins with `prefix`, by "name id".
std::map<QByteArray, long> sleepsOfThreads(const QByteArray &prefix);

// The same of the one thread of this process named `name`; -1 when there is none, or more than one.
long sleepsOfThreadNamed(const QByteArray &name);

} // namespace testing_support
