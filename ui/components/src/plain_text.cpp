/*
 * Keeps Qt from reading markup or mnemonics into text that should appear as given.
 */
#include "sorvel/ui/plain_text.h"

#include <QLabel>

namespace sorvel::ui {

QString plainTextToolTip(const QString &text) {
    if (text.isEmpty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString plainMenuText(const QString &text) {
    QString escaped = text;
    // A single ampersand would mark a mnemonic: "R&D" becomes "R&&D", which the menu shows as
    // "R&D".
    return escaped.replace(u'&', QStringLiteral("&&"));
}

void setPlainLabelText(QLabel &label, const QString &text) {
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
}

} // namespace sorvel::ui
