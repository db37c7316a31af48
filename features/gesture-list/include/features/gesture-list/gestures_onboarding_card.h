#pragma once

#include "features/gesture-list/gestures_onboarding_status.h"

#include "sorvel/core/string_lookup.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace sorvel::features {

// The quick-start card: the three first steps with their ticks, a button that asks for the input permission while
// it is missing, and ways to dismiss the card. With every step done it shows a short completed form that can be
// folded to a single button and opened again.
class GesturesOnboardingCard final : public QWidget {
    Q_OBJECT

public:
    GesturesOnboardingCard(GesturesOnboardingStatus status, std::function<void()> onGrantAccessibilityPermission,
                           std::function<void()> onDismiss, const StringLookup &strings, QWidget *parent = nullptr);

    const GesturesOnboardingStatus &status() const { return m_status; }
    void setStatus(const GesturesOnboardingStatus &status);
    bool isCollapsed() const { return m_isCollapsed; }

private:
    void rebuild();
    QWidget *header(QWidget *parent);
    QString text(const char *key) const;

    GesturesOnboardingStatus m_status;
    std::function<void()> m_onGrant;
    std::function<void()> m_onDismiss;
    const StringLookup &m_strings;
    bool m_isCollapsed = false;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace sorvel::features
