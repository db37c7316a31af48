#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace sorvel::ui {

// The header of a section: a title in the semibold headline style and, when given, a subtitle under it in the
// caption style and the secondary colour, aligned to the leading edge and spanning the width it is offered.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    explicit SectionHeader(const QString &title, std::optional<QString> subtitle = std::nullopt,
                           QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // Null when the header has no subtitle.
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};

} // namespace sorvel::ui
