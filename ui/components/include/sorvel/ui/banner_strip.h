#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace sorvel::ui {

// What a banner strip holds: its message, shown as plain text, and its dismiss button.
struct BannerStripParts {
    QLabel *label = nullptr;
    QPushButton *dismiss = nullptr;
};

// Makes `frame` one of the main window's banners, a pale yellow strip above the content, and fills it with a
// selectable plain-text label and a dismiss button labelled `dismissText`.
BannerStripParts buildBannerStrip(QFrame &frame, const QString &dismissText);

} // namespace sorvel::ui
