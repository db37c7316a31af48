#include <QApplication>
#include <QScreen>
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
    // A run meant for a scaled desktop that finds another scale would pass without testing what it is for.
    if (const QByteArray expected = qgetenv("SORVEL_TEST_EXPECTED_SCALE"); !expected.isEmpty()) {
        const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 0;
        if (qAbs(ratio - expected.toDouble()) > 0.01) {
            std::fprintf(stderr, "The desktop is at scale %g, not %s: set Xft.dpi before the run\n", ratio,
                         expected.constData());
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
