#include <QApplication>
#include <gtest/gtest.h>

// Unit tests that draw or build widgets run on Qt's offscreen platform: they never need a display.
int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
