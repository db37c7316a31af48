#pragma once

#include "testing/test_artifacts.h"

#include <QImage>
#include <QString>

// Pictures the tests draw are also written into the build tree, so that a person can look at them.
inline QString writeTestArtifact(const QImage &image, const QString &fileName) {
    const QString path = testing_support::testArtifactPath(fileName);
    return image.save(path) ? path : QString();
}

// Colour helpers for pixel checks.
inline bool isTransparent(const QImage &image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 0;
}
inline bool isPainted(const QImage &image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 200;
}

inline QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Whether every pixel is fully transparent.
inline bool isBlank(const QImage &image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}
