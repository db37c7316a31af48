/*
 * Maps dock icon visibility to an activation policy, regular for visible and accessory for hidden,
 * and forwards activation to all windows of the app.
 */
#include "runtime/application_presentation.h"

namespace sorvel::runtime {

void setDockIconVisible(ApplicationPresenting &presentation, bool visible) {
    presentation.setActivationPolicy(visible ? ApplicationActivationPolicy::regular
                                             : ApplicationActivationPolicy::accessory);
}

void activateCurrentApp(ApplicationPresenting &presentation) {
    presentation.activateAllWindows();
}

} // namespace sorvel::runtime
