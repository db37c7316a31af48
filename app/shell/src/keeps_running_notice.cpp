/*
 * Builds the notice that the app keeps running, with a box to tick against showing it again. The
 * caller has to show it and to check beforehand whether it was hidden; nothing here reads that
 * setting.
 */
#include "shell/keeps_running_notice.h"

#include "features/services/plain_message_box.h"

#include <QCheckBox>
#include <QMessageBox>

namespace sorvel::shell {

QMessageBox *makeKeepsRunningNotice(const StringLookup &strings, UserDefaults &defaults) {
    const auto text = [&strings](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Shared"));
    };
    // It has no parent, so no window deletes it; it frees itself on closing.
    auto *box = new QMessageBox(QMessageBox::Information, text("shared.notice.keepsrunning.title"), QString(),
                                QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("keeps-running-notice"));
    features::setPlainMessageBoxTexts(*box, text("shared.notice.keepsrunning.title"),
                                      text("shared.notice.keepsrunning.message"));
    box->addButton(text("shared.common.button.ok"), QMessageBox::AcceptRole);
    auto *dontShowAgain = new QCheckBox(text("shared.notice.dontshowagain"), box);
    dontShowAgain->setObjectName(QStringLiteral("keeps-running-notice-dont-show-again"));
    box->setCheckBox(dontShowAgain);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The choice is saved however the notice is closed, and only when ticked, so an unticked box
    // does not reset the setting. The defaults are held by reference and must outlive the notice.
    QObject::connect(box, &QMessageBox::finished, box, [&defaults, dontShowAgain] {
        if (dontShowAgain->isChecked()) {
            defaults.set(keepsRunningNoticeHidden, true);
        }
    });
    return box;
}

} // namespace sorvel::shell
