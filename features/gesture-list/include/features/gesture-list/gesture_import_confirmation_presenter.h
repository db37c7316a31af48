#pragma once

#include "features/gesture-list/gesture_import_confirmation_model.h"
#include "features/settings/settings_services.h"

namespace sorvel::features {

// The confirmation sheet for hosts that hand over a preview and wait for the outcome (the settings' support page):
// each present() shows a sheet over its own state, window-modal over `parent`, and reports once it closes: the
// success alert after an import, none after a cancel.
class GestureImportConfirmationPresenter final : public ImportConfirmationPresenting {
public:
    explicit GestureImportConfirmationPresenter(ImportConfirmationServices services) : m_services(services) {}

    void present(QWidget *parent, const GestureImportPreview &preview, Finished finished) override;

private:
    ImportConfirmationServices m_services;
};

} // namespace sorvel::features
