#pragma once

#include <QString>

#include <QWidget>
#include <functional>

class QAbstractSlider;
class QLabel;
class QVBoxLayout;

namespace sorvel::features {

// One section of a settings page: a header, its rows and an optional footer, drawn as a grouped box.
class SettingsFormSection final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsFormSection(const QString &header, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    void addRow(const QString &label, QWidget *content);
    void setFooter(const QString &footer);
    QVBoxLayout *rows() const { return m_rows; }

private:
    QVBoxLayout *m_rows;
    QLabel *m_footer;
};

// The slider position nearest to `position` (in slider units), within the slider's range; the minimum for a value
// that is no number. Stored values come from outside and may be anything, such as 1e300.
int clampedSliderPosition(const QAbstractSlider &slider, double position);

// The digits of a whole number, or for a value too large to be held exactly (or no number at all) the value as it
// is ("1e+300"), rather than a made-up figure.
QString wholeNumberText(double value);

// A small secondary text: help lines, footers, value texts.
QLabel *makeCaptionLabel(const QString &text, QWidget *parent = nullptr);

// The label of a switch on the general and gestures pages: a title and a caption under it.
class SettingsToggleLabel final : public QWidget {
    Q_OBJECT

public:
    SettingsToggleLabel(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
};

// A switch with a SettingsToggleLabel beside it; the row's object name is `identifier`.
QWidget *makeToggleRow(const QString &identifier, const QString &title, const QString &subtitle, bool checked,
                       std::function<void(bool)> onToggled, QWidget *parent = nullptr);

} // namespace sorvel::features
