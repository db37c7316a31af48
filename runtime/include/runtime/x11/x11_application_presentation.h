#pragma once

#include "runtime/application_presentation.h"

#include <QObject>

class QWindow;

namespace sorvel::runtime {

// The program's taskbar presence on X11. `accessory` (and `prohibited`) put _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER on every top-level window of the program, including windows created later;
// `regular` takes them off. Needs the QGuiApplication on the xcb platform; elsewhere it only records the policy.
class X11ApplicationPresentation final : public QObject, public ApplicationPresenting {
public:
    explicit X11ApplicationPresentation(QObject *parent = nullptr);
    ~X11ApplicationPresentation() override;

    void setActivationPolicy(ApplicationActivationPolicy policy) override;
    ApplicationActivationPolicy activationPolicy() const override { return m_policy; }
    void activateAllWindows() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hidesFromTaskbar() const;
    void apply(QWindow *window) const;

    ApplicationActivationPolicy m_policy = ApplicationActivationPolicy::regular;
};

} // namespace sorvel::runtime
