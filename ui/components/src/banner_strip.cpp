/*
 * Fills a frame owned by the caller with a wrapping text label and a dismiss button, and returns
 * both. The label starts empty and the button unconnected, so the caller sets the text and decides
 * what dismissing does.
 */
#include "sorvel/ui/banner_strip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sorvel::ui {

BannerStripParts buildBannerStrip(QFrame &frame, const QString &dismissText) {
    frame.setFrameShape(QFrame::StyledPanel);
    frame.setAutoFillBackground(true);
    QPalette colours = frame.palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    // Background and text are fixed as a pair: a light text colour from a dark scheme would be
    // unreadable on this pale yellow.
    colours.setColor(QPalette::WindowText, QColor(0x5C, 0x40, 0x00));
    frame.setPalette(colours);

    auto *layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(12, 8, 12, 8);
    BannerStripParts parts;
    parts.label = new QLabel(&frame);
    parts.label->setWordWrap(true);
    // Names and reasons come from the user and the system: shown as written, never read as markup.
    parts.label->setTextFormat(Qt::PlainText);
    parts.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(parts.label, 1);
    parts.dismiss = new QPushButton(dismissText, &frame);
    layout->addWidget(parts.dismiss, 0, Qt::AlignTop);
    return parts;
}

} // namespace sorvel::ui
