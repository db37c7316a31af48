#include "features/services/dialog_focus.h"

#include <QDialog>
#include <QPointer>

namespace sorvel::features {

void giveFocusBackOnClose(QDialog &dialog) {
    QObject::connect(&dialog, &QDialog::finished, &dialog, [box = QPointer<QDialog>(&dialog)] {
        if (!box) {
            return;
        }
        if (auto *owner = box->parentWidget(); owner && owner->isVisible()) {
            owner->window()->activateWindow();
        }
    });
}

} // namespace sorvel::features
