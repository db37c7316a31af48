#pragma once

#include <QWidget>

class QLabel;

namespace sorvel::ui {

class SymbolImage;

// The card shown in lists and panes without content: a large symbol, a title, a message and, when given, a row of
// actions 16 pixels below the message, centred in a column at most 380 pixels wide that sits in the middle of the
// width it is offered. The texts are shown as given (already localized by the caller). It keeps no state and
// reports nothing; callers add their own outer insets.
class EmptyStateCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 380;
    static constexpr int symbolPixelSize = 48;

    // Takes ownership of `actions` (none: a card without actions).
    EmptyStateCard(const QString &title, const QString &message, const QString &systemImage, QWidget *actions = nullptr,
                   QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    SymbolImage *symbol() const { return m_symbol; }
    QWidget *actions() const { return m_actions; }
    // The centred column that holds the symbol, the texts and the actions.
    QWidget *card() const { return m_card; }

private:
    QWidget *m_card;
    SymbolImage *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_actions;
};

} // namespace sorvel::ui
