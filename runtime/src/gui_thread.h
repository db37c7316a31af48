#pragma once

#include <QCoreApplication>
#include <QThread>

namespace sorvel::runtime::detail {

// The runtime's classes belong to the GUI thread; calling them from elsewhere is a programming error.
inline void assertOnGuiThread() {
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "sorvel::runtime", "called off the GUI thread");
}

} // namespace sorvel::runtime::detail
