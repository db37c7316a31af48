#pragma once

#include "features/settings/login_item_service.h"
#include "features/settings/settings_services.h"

#include <QStringList>

namespace sorvel::features::testing {

// A login item kept in memory; registering or unregistering can be made to fail.
class InMemoryLoginItemService final : public LoginItemService {
public:
    LoginItemStatus status() const override { return current; }
    void registerItem() override {
        // Counted before the failure check, so refused requests count too, while the status stays
        // as it was.
        ++registrations;
        if (failRequests) {
            throw LoginItemError("refused");
        }
        current = LoginItemStatus::enabled;
    }
    void unregisterItem() override {
        ++unregistrations;
        if (failRequests) {
            throw LoginItemError("refused");
        }
        current = LoginItemStatus::notRegistered;
    }

    // A test may set this directly to imitate a change from outside, without raising the counters.
    LoginItemStatus current = LoginItemStatus::notRegistered;
    bool failRequests = false;
    int registrations = 0;
    int unregistrations = 0;
};

class RecordingTextClipboard final : public TextClipboard {
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

} // namespace sorvel::features::testing
