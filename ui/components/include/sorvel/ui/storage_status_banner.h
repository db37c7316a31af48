#pragma once

#include "foundation/observation.h"
#include "sorvel/core/storage_status.h"
#include "sorvel/core/string_lookup.h"

#include <QFrame>

#include <memory>

class QLabel;
class QPushButton;

namespace sorvel::ui {

// A strip at the top of a window that says what went wrong with the user's saved data: a save that failed (shown
// while it keeps failing, gone once a save goes through), and a damaged settings file or unreadable stored data that
// was kept aside (shown until the user dismisses it). Hidden while there is nothing to say.
class StorageStatusBanner final : public QFrame {
    Q_OBJECT
public:
    StorageStatusBanner(StorageStatus &status, std::shared_ptr<const StringLookup> strings, QWidget *parent = nullptr);

    // The text shown, for tests.
    QString text() const;

private:
    void refresh();

    StorageStatus &m_status;
    std::shared_ptr<const StringLookup> m_strings;
    QLabel *m_label = nullptr;
    QPushButton *m_dismiss = nullptr;
    foundation::ObservationToken m_observation;
};

} // namespace sorvel::ui
