/*
 * Shows permission errors in a window-modal message box without blocking the caller. A box still
 * open is reused for the next error; otherwise a new one is created, which deletes itself on
 * closing. The dismissal callback is held by the presenter, not by the box.
 */
#include "permissions_dashboard/permissions_alert_presenting.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace sorvel {

namespace {

// Must be owned by a shared_ptr, as the factory below arranges; otherwise weak_from_this is empty
// and the callback never runs.
class MessageBoxAlertPresenter final : public PermissionsAlertPresenting,
                                       public std::enable_shared_from_this<MessageBoxAlertPresenter> {
public:
    void present(QWidget *parent, const QString &title, const QString &message, const QString &dismissLabel,
                 std::function<void()> dismissed) override {
        if (m_box) {
            // One alert at a time: a later error replaces the text of the one shown.
            m_box->setText(title);
            m_box->setInformativeText(message);
            // The earlier callback is dropped without being called; only the latest one runs on
            // dismissal.
            m_dismissed = std::move(dismissed);
            return;
        }
        m_dismissed = std::move(dismissed);
        auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
        box->setInformativeText(message);
        box->setObjectName(QStringLiteral("permissions-error-alert"));
        box->addButton(dismissLabel, QMessageBox::RejectRole);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The box may outlive the presenter, so the handler holds a weak reference and does
        // nothing once the presenter is gone.
        QObject::connect(box, &QMessageBox::finished, box, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // The callback is taken out of the member before it is called, so it runs at most
            // once.
            if (auto dismissed = std::exchange(self->m_dismissed, nullptr)) {
                dismissed();
            }
        });
        m_box = box;
        box->open();
    }

private:
    // Becomes null by itself when the box is deleted, which lets the next call create a new one.
    QPointer<QMessageBox> m_box;
    std::function<void()> m_dismissed;
};

} // namespace

std::shared_ptr<PermissionsAlertPresenting> makeMessageBoxAlertPresenter() {
    return std::make_shared<MessageBoxAlertPresenter>();
}

} // namespace sorvel
