/*
 * Shows guidance in a message box with a single button and reports through a callback when the box
 * is finished, while the caller carries on at once.
 */
#include "grantel/system_permission_coordinator.h"

#include <QMessageBox>

namespace grantel {

namespace {

class MessageBoxGuidancePresenter final : public PermissionGuidancePresenting {
public:
    void present(const QString &title, const QString &message, const QString &dismissLabel,
                 std::function<void()> done) override {
        auto *box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::NoButton);
        box->addButton(dismissLabel.isEmpty() ? QStringLiteral("OK") : dismissLabel, QMessageBox::AcceptRole);
        // The box has no parent to delete it, so it deletes itself on close.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The signal also comes when the box is closed without the button, so `done` runs then
        // too.
        QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)](int) {
            if (done) {
                done();
            }
        });
        // Not exec(): the GUI thread must keep running while the box is up.
        box->open();
    }
};

} // namespace

std::shared_ptr<PermissionGuidancePresenting> makeMessageBoxGuidancePresenter() {
    return std::make_shared<MessageBoxGuidancePresenter>();
}

} // namespace grantel
