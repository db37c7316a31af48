/*
 * Notes down the presentation calls that code under test makes, in order and with no effect on
 * real windows, so a test can compare them afterwards.
 */
#pragma once

#include "runtime/application_presentation.h"

#include <QList>

namespace sorvel::runtime::testing {

class RecordingApplicationPresentation final : public ApplicationPresenting {
public:
    void setActivationPolicy(ApplicationActivationPolicy policy) override {
        policies.append(policy);
        // Kept beside the list so that activationPolicy answers with the latest policy, whether
        // set here or written into current by the test.
        current = policy;
    }
    ApplicationActivationPolicy activationPolicy() const override { return current; }
    void activateAllWindows() override { ++activations; }
    void bringToFront(QWindow &window) override { broughtToFront.append(&window); }
    void returnFocus(QWindow &window) override { focusReturnedTo.append(&window); }

    QList<ApplicationActivationPolicy> policies;
    ApplicationActivationPolicy current = ApplicationActivationPolicy::regular;
    int activations = 0;
    QList<QWindow *> broughtToFront;
    QList<QWindow *> focusReturnedTo;
};

} // namespace sorvel::runtime::testing
