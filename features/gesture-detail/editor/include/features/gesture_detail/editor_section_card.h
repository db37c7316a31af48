#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace sorvel::ui {
class CardSurface;
}

namespace sorvel::features {

// A thin line in the separator colour across the width it is given.
class EditorDivider final : public QWidget {
    Q_OBJECT

public:
    explicit EditorDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

enum class EditorSectionCardStyle { standard, warning };

// A card of the editor form: a header (the title, after a symbol when one is given), arbitrary content and, while a
// footnote is set, a divider and the footnote under the content; inset 24 on every side, on a card surface whose
// colours follow the style.
class EditorSectionCard final : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `content`.
    EditorSectionCard(const QString &title, std::optional<QString> systemImage, std::optional<QString> footnote,
                      EditorSectionCardStyle style, QWidget *content, QWidget *parent = nullptr);

    void setFootnote(const std::optional<QString> &footnote);
    const std::optional<QString> &footnote() const { return m_footnote; }
    EditorSectionCardStyle style() const { return m_style; }

    QLabel *titleLabel() const { return m_title; }
    // Null when the card was made without a symbol.
    QWidget *symbol() const { return m_symbol; }
    QWidget *divider() const { return m_divider; }
    QLabel *footnoteLabel() const { return m_footnoteLabel; }
    QWidget *content() const { return m_content; }
    ui::CardSurface *surface() const { return m_surface; }

private:
    std::optional<QString> m_footnote;
    EditorSectionCardStyle m_style;
    QLabel *m_title = nullptr;
    QWidget *m_symbol = nullptr;
    QWidget *m_divider = nullptr;
    QLabel *m_footnoteLabel = nullptr;
    QWidget *m_content = nullptr;
    ui::CardSurface *m_surface = nullptr;
};

} // namespace sorvel::features
