#include "features/services/plain_message_box.h"

#include "features/services/import_export_alert_message.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace sorvel::features {

namespace {

// Wide enough for a short summary line, narrow enough that a long path or error still wraps.
constexpr int maximumUnwrappedWidth = 440;

// The box sizes itself after its main text alone, which is often a two-word title; an informative text of several
// lines then wraps inside that narrow column word by word ("Applications / added: 1."). Each line of the texts gets
// room up to a readable width instead.
// A box never grows wider than its screen, so a minimum past half the screen's width (the widest a box is laid out
// at by choice) would cut the text off on the right, beside the icon, rather than wrap it: on a small screen, or one
// at twice the scale, where the screen has only half as many points.
void keepLinesWhole(QLabel &label, const QScreen *screen) {
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (const auto &line : label.text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    int limit = maximumUnwrappedWidth;
    if (screen) {
        limit = std::min(limit, screen->availableGeometry().width() / 2);
    }
    label.setMinimumWidth(std::min(widest + 2, limit));
}

} // namespace

void setPlainMessageBoxTexts(QMessageBox &box, const QString &text, const QString &informativeText) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informativeText);
    // The label exists once an informative text was set; Qt names it and keeps it for the box's life.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
        keepLinesWhole(*label, box.screen());
    }
}

QMessageBox *makeImportExportAlertBox(const ImportExportAlertMessage &alert, const QString &okTitle, QWidget *parent) {
    auto *box = new QMessageBox(alert.isFailure ? QMessageBox::Warning : QMessageBox::Information, alert.title,
                                QString(), QMessageBox::NoButton, parent);
    setPlainMessageBoxTexts(*box, alert.title, alert.message);
    box->addButton(okTitle, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

} // namespace sorvel::features
