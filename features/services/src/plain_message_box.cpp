#include "features/services/plain_message_box.h"

#include <QLabel>
#include <QMessageBox>

namespace sorvel::features {

void setPlainMessageBoxTexts(QMessageBox &box, const QString &text, const QString &informativeText) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informativeText);
    // The label exists once an informative text was set; Qt names it and keeps it for the box's life.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace sorvel::features
