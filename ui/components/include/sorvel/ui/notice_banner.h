#pragma once

#include "foundation/observation.h"
#include "sorvel/core/string_lookup.h"

#include <QFrame>
#include <QString>

#include <memory>
#include <optional>

class QLabel;

namespace sorvel::ui {

// The last message the program had for the user that the desktop could not show itself (no notification
// service), kept until the user dismisses it. GUI thread only.
class NoticeBoard {
public:
    struct Notice {
        QString summary;
        QString body;
        bool operator==(const Notice &) const = default;
    };

    // Replaces the notice shown.
    void post(Notice notice);
    void dismiss();
    const std::optional<Notice> &notice() const { return m_notice; }

    [[nodiscard]] foundation::ObservationToken observe(std::function<void()> observer) {
        return m_observers.observe(std::move(observer));
    }

private:
    std::optional<Notice> m_notice;
    foundation::ObserverList<> m_observers;
};

// A strip at the top of a window that shows the board's notice as plain text with a button that dismisses it;
// hidden while there is none.
class NoticeBanner final : public QFrame {
    Q_OBJECT
public:
    NoticeBanner(NoticeBoard &board, std::shared_ptr<const StringLookup> strings, QWidget *parent = nullptr);

    // The text shown, for tests.
    QString text() const;

private:
    void refresh();

    NoticeBoard &m_board;
    QLabel *m_label = nullptr;
    foundation::ObservationToken m_observation;
};

} // namespace sorvel::ui
