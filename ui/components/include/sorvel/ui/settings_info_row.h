#pragma once

#include <QWidget>

class QLabel;

namespace sorvel::ui {

class SymbolImage;

// A row of the settings pages that explains something: a symbol in a column 24 pixels wide at the top, and beside
// it a semibold title with a wrapping subtitle in the caption style. Title and subtitle are shown verbatim.
class SettingsInfoRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolColumnWidth = 24;
    static constexpr int symbolPixelSize = 20;

    SettingsInfoRow(const QString &title, const QString &subtitle, const QString &systemImage,
                    QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    SymbolImage *symbol() const { return m_symbol; }

private:
    SymbolImage *m_symbol;
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace sorvel::ui
