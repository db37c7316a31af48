/*
 * Tests the audit that looks for names read as markup. Each case puts a hostile name into a fresh
 * window, or into a menu it returns, and auditOneWidget() shows the window, runs the audit and
 * compares the outcome with what is expected. The faulty cases guard against an audit that
 * overlooks something, the plain ones against one that reports correct code. The last test applies
 * the same audit to the notice banner.
 */
#include "features/services/testing/rich_text_findings.h"

#include "sorvel/ui/notice_banner.h"
#include "sorvel/ui/plain_text.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sorvel::features {
namespace {

using testing::hostileName;

// Shows the name as a tool tip from its own event handler, as a delegate or custom widget may: only asking for the
// tool tip tells what it shows.
class ToolTipOnRequest final : public QWidget {
public:
    explicit ToolTipOnRequest(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text)) {
        // Gives the otherwise empty widget an area in the layout, so there is a place to ask for
        // its tool tip.
        setMinimumSize(40, 20);
    }

protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::ToolTip) {
            QToolTip::showText(mapToGlobal(rect().center()), m_text, this);
            // The event ends here; QWidget's own handling would use the toolTip property, which
            // this class leaves unset.
            return true;
        }
        return QWidget::event(event);
    }

private:
    QString m_text;
};

// The name appears in the failure trace. A menu returned by build has no parent and passes to the
// caller; nullptr means that only the window is audited.
struct AuditCase {
    const char *name;
    // Adds to the shown window what is audited; may return a menu to audit with it.
    std::function<QMenu *(QWidget &window)> build;
};

void auditOneWidget(const AuditCase &entry, bool expectFinding) {
    SCOPED_TRACE(entry.name);
    QWidget window;
    // Must exist before build runs, because the cases add their widgets through window.layout().
    new QVBoxLayout(&window);
    std::unique_ptr<QMenu> menu(entry.build(window));
    window.resize(320, 240);
    window.show();
    // Lets the show and layout events take effect, so the audit sees widgets at their final size.
    QApplication::processEvents();
    const QStringList findings =
        testing::richTextFindings(window, menu ? QList<const QMenu *>{menu.get()} : QList<const QMenu *>{});
    // Only whether anything was found counts, not how many findings there are; their text is
    // printed on a mismatch.
    EXPECT_EQ(!findings.isEmpty(), expectFinding) << findings.join(u'\n').toStdString();
}

// The parent owns the model. Callers pass the view itself, since setModel() does not take
// ownership.
QStandardItemModel *modelWithToolTip(const QString &toolTip, QObject *parent) {
    auto *model = new QStandardItemModel(parent);
    auto *item = new QStandardItem(QStringLiteral("row"));
    item->setToolTip(toolTip);
    model->appendRow(item);
    return model;
}

// The audit itself: every way a name can end up read as markup is found, and the plain-text forms are not.
TEST(RichTextFindingsTest, FindsEveryPlaceANameIsReadAsMarkupAndPassesThePlainForms) {
    // Returns nullptr so that a case can end with this call and thereby report that it has no
    // menu.
    const auto add = [](QWidget &window, QWidget *widget) {
        window.layout()->addWidget(widget);
        return nullptr;
    };
    const AuditCase faulty[] = {
        {"label guessing its format", [&](QWidget &window) { return add(window, new QLabel(hostileName, &window)); }},
        {"widget tool tip",
         [&](QWidget &window) {
             auto *widget = new QWidget(&window);
             widget->setToolTip(hostileName);
             return add(window, widget);
         }},
        {"item tool tip",
         [&](QWidget &window) {
             auto *view = new QListView(&window);
             view->setModel(modelWithToolTip(hostileName, view));
             return add(window, view);
         }},
        {"tool tip shown on request",
         [&](QWidget &window) { return add(window, new ToolTipOnRequest(hostileName, &window)); }},
        {"button taking a shortcut mark",
         [&](QWidget &window) { return add(window, new QPushButton(hostileName, &window)); }},
        {"menu entry taking a shortcut mark",
         [](QWidget &) {
             auto *menu = new QMenu;
             menu->addAction(hostileName);
             return menu;
         }},
        {"menu entry tool tip",
         [](QWidget &) {
             auto *menu = new QMenu;
             // Menus do not show the tool tips of their actions unless this is switched on.
             menu->setToolTipsVisible(true);
             // The entry's text is already escaped, which leaves the tool tip as the only fault.
             // The name follows other words, so it must be found inside a longer text too.
             menu->addAction(ui::plainMenuText(hostileName))->setToolTip(QStringLiteral("Open ") + hostileName);
             return menu;
         }},
    };
    for (const auto &entry : faulty) {
        auditOneWidget(entry, true);
    }

    const AuditCase plain[] = {
        {"plain label",
         [&](QWidget &window) {
             auto *label = new QLabel(&window);
             ui::setPlainLabelText(*label, hostileName);
             return add(window, label);
         }},
        {"escaped tool tips",
         [&](QWidget &window) {
             // Three escaped forms share one window: an item's tool tip, the view's own and one
             // shown on request. A finding on any of them fails the case.
             auto *view = new QListView(&window);
             view->setModel(modelWithToolTip(ui::plainTextToolTip(hostileName), view));
             view->setToolTip(ui::plainTextToolTip(hostileName));
             window.layout()->addWidget(new ToolTipOnRequest(ui::plainTextToolTip(hostileName), &window));
             return add(window, view);
         }},
        {"escaped button and menu entries",
         [&](QWidget &window) {
             auto *menu = new QMenu;
             menu->setToolTipsVisible(true);
             menu->addAction(ui::plainMenuText(hostileName))->setToolTip(ui::plainTextToolTip(hostileName));
             // No tool tip is set here, so QAction derives one from the entry's text; that form
             // has to pass as well.
             menu->addAction(ui::plainMenuText(hostileName));
             add(window, new QPushButton(ui::plainMenuText(hostileName), &window));
             return menu;
         }},
    };
    for (const auto &entry : plain) {
        auditOneWidget(entry, false);
    }
}

// Notifications the desktop could not show itself land in the window's notice strip; they name gestures, actions and
// applications.
TEST(RichTextFindingsTest, TheNoticeStripShowsHostileNotificationsAsPlainText) {
    // Declared before the banner, so it outlives the banner built on it.
    ui::NoticeBoard board;
    ui::NoticeBanner banner(board, std::make_shared<KeyStringLookup>());
    board.post({hostileName, hostileName});
    banner.show();
    QApplication::processEvents();
    // Without this check, a banner that showed nothing would pass the audit.
    EXPECT_TRUE(banner.text().contains(hostileName));
    const QStringList findings = testing::richTextFindings(banner);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

} // namespace
} // namespace sorvel::features
