/*
 * Shows one line of plain text in a label and cuts it with an ellipsis on the right where the
 * label is too narrow. The first call for a label attaches an event filter that keeps the full
 * text; later calls find that filter again and hand it the new text. A resize or font change fits
 * the kept text again without the caller's help.
 */
#include "features/services/label_elision.h"

#include "sorvel/ui/plain_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace sorvel::features {

namespace {

class Elider final : public QObject {
public:
    // The label is the parent, so it deletes the elider with itself. The object name is what
    // setElidedText() looks for.
    explicit Elider(QLabel &label) : QObject(&label), m_label(label) {
        setObjectName(QStringLiteral("label-elider"));
        label.installEventFilter(this);
    }

    void setText(const QString &text) {
        m_text = text;
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
            apply();
        }
        // False passes the event on, so the label still handles its own resize.
        return false;
    }

private:
    void apply() {
        const QFontMetrics metrics(m_label.font());
        const auto shown = metrics.elidedText(m_text, Qt::ElideRight, m_label.contentsRect().width());
        // A label never laid out has no width yet; it shows the whole text until it has one.
        const bool cut = m_label.contentsRect().width() > 0 && shown != m_text;
        m_label.setText(cut ? shown : m_text);
        m_label.setToolTip(cut ? ui::plainTextToolTip(m_text) : QString());
    }

    QLabel &m_label;
    QString m_text;
};

} // namespace

void setElidedText(QLabel &label, const QString &text) {
    auto *elider = label.findChild<Elider *>(QStringLiteral("label-elider"), Qt::FindDirectChildrenOnly);
    if (!elider) {
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(false);
        auto policy = label.sizePolicy();
        // With the text's width ignored, a layout may make the label narrower than its text;
        // otherwise the text would hold the width open and never need cutting.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label.setSizePolicy(policy);
        elider = new Elider(label);
    }
    elider->setText(text);
}

} // namespace sorvel::features
