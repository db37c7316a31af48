#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace sorvel {

// Shows the dashboard's error alert. Presenting while an alert is up replaces its text; `dismissed` runs once when
// the user closes it.
class PermissionsAlertPresenting {
public:
    virtual ~PermissionsAlertPresenting() = default;
    virtual void present(QWidget *parent, const QString &title, const QString &message, const QString &dismissLabel,
                         std::function<void()> dismissed) = 0;
};

// A window-modal message box that never blocks the GUI thread.
std::shared_ptr<PermissionsAlertPresenting> makeMessageBoxAlertPresenter();

} // namespace sorvel
