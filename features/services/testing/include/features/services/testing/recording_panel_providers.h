#pragma once

#include "features/services/open_panel_provider.h"

#include <QList>

#include <optional>

namespace sorvel::features::testing {

// Records each request and answers it at once with the queued answer (none when nothing is queued, as a cancel).
// With `answerLater` the replies wait until finish() is called.
class RecordingOpenPanelProvider final : public OpenPanelProvider {
public:
    void present(const Configuration &configuration, Reply reply) override {
        requests.append(configuration);
        if (answerLater) {
            pendingReplies.append(std::move(reply));
            return;
        }
        reply(answers.isEmpty() ? std::nullopt : answers.takeFirst());
    }
    using OpenPanelProvider::present;

    void finish(const std::optional<QUrl> &answer) { pendingReplies.takeFirst()(answer); }

    QList<Configuration> requests;
    QList<std::optional<QUrl>> answers;
    bool answerLater = false;
    QList<Reply> pendingReplies;
};

class RecordingSavePanelProvider final : public SavePanelProvider {
public:
    void present(const Configuration &configuration, Reply reply) override {
        requests.append(configuration);
        if (answerLater) {
            pendingReplies.append(std::move(reply));
            return;
        }
        reply(answers.isEmpty() ? std::nullopt : answers.takeFirst());
    }
    using SavePanelProvider::present;

    void finish(const std::optional<QUrl> &answer) { pendingReplies.takeFirst()(answer); }

    QList<Configuration> requests;
    QList<std::optional<QUrl>> answers;
    bool answerLater = false;
    QList<Reply> pendingReplies;
};

} // namespace sorvel::features::testing
