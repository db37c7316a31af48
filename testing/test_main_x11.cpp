#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

// Tests of the live desktop: they need a real X server with a window manager (scripts/run-x11-tests.sh).
int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "DISPLAY is not set: run the x11 tests through scripts/run-x11-tests.sh\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
