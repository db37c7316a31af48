/*
 * Supplies the building blocks of the settings pages: framed sections with a header and a footer,
 * rows with a label or a switch, small captions and number helpers for sliders. A section stacks
 * its header, a box of rows and a footer that stays hidden until it has text. Rows added later go
 * into the box through m_rows, in the order of the calls. Widgets are owned through Qt's parent
 * chain, so deleting a section deletes its rows.
 */
#include "features/settings/settings_form.h"

#include "sorvel/ui/section_header.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sorvel::features {

namespace {

// Takes 1.5 points off but stops at 7: a base of 10 gives 8.5, a base of 8 gives 7. A font sized
// in pixels reports -1 points and therefore also gets 7.
QFont captionFont(const QFont &base) {
    QFont font = base;
    font.setPointSizeF(std::max(7.0, base.pointSizeF() - 1.5));
    return font;
}

} // namespace

// NaN is handled first because clamping would let it through to the rounding. With a range of 0 to
// 100, 250.7 gives 100, and 42.5 gives 43 since lround() rounds halves away from zero.
int clampedSliderPosition(const QAbstractSlider &slider, double position) {
    if (std::isnan(position)) {
        return slider.minimum();
    }
    // Clamped while still a double: converting a value beyond int's range is undefined.
    return static_cast<int>(std::lround(std::clamp(position, double(slider.minimum()), double(slider.maximum()))));
}

QString wholeNumberText(double value) {
    // Beyond 2^53 doubles no longer hold every whole number, and far beyond it no integer type holds them at all.
    constexpr double largestExactWholeNumber = 9007199254740992.0;
    if (!std::isfinite(value) || std::abs(value) > largestExactWholeNumber) {
        return QString::number(value);
    }
    // The cast drops the fraction instead of rounding, so 2.9 becomes "2" and -2.9 becomes "-2".
    return QString::number(static_cast<qint64>(value));
}

QLabel *makeCaptionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(captionFont(label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

SettingsFormSection::SettingsFormSection(const QString &header, QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(6);

    auto *title = new ui::SectionHeader(header, std::nullopt, this);
    title->setObjectName(QStringLiteral("settings-section-header"));
    outer->addWidget(title);

    auto *box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    m_rows = new QVBoxLayout(box);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->setSpacing(8);
    outer->addWidget(box);

    // Created hidden because a hidden widget takes no room in the layout, so a section without a
    // footer shows no gap for it.
    m_footer = makeCaptionLabel(QString(), this);
    m_footer->hide();
    outer->addWidget(m_footer);
}

// The layout gives the row a new parent inside the box, so the section owns it from here on.
void SettingsFormSection::addRow(QWidget *row) {
    m_rows->addWidget(row);
}

void SettingsFormSection::addRow(const QString &label, QWidget *content) {
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label gives way first when the row is narrow (a large display scale, a wide control): it wraps, so that the
    // control keeps the width it needs to be read.
    auto *title = new QLabel(label, row);
    title->setWordWrap(true);
    layout->addWidget(title, 1);
    layout->addWidget(content);
    m_rows->addWidget(row);
}

// Empty text hides the label again, which makes an empty string the way to remove a footer.
void SettingsFormSection::setFooter(const QString &footer) {
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
}

SettingsToggleLabel::SettingsToggleLabel(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addWidget(makeCaptionLabel(subtitle, this));
}

QWidget *makeToggleRow(const QString &identifier, const QString &title, const QString &subtitle, bool checked,
                       std::function<void(bool)> onToggled, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new SettingsToggleLabel(title, subtitle, row);
    layout->addWidget(label, 1);
    auto *toggle = new QCheckBox(row);
    toggle->setObjectName(identifier);
    // The checkbox has no text of its own, as the title sits in a separate label, so assistive
    // technology needs the name set here.
    toggle->setAccessibleName(title);
    toggle->setChecked(checked);
    // Connected after setChecked(), so the initial state does not call onToggled. With the row as
    // context, the connection ends when the row is destroyed.
    QObject::connect(toggle, &QCheckBox::toggled, row, std::move(onToggled));
    layout->addWidget(toggle, 0, Qt::AlignTop);
    return row;
}

} // namespace sorvel::features
