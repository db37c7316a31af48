#include "shell/menu_bar_menu.h"

#include "pellum/gesture_recognizer_box.h"
#include "sorvel/ui/symbol_icons.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPainter>

#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <algorithm>

namespace sorvel::shell {

namespace {

QString title(const MenuEntry &entry, const StringLookup &strings) {
    const QString text = strings.string(entry.titleKey, entry.table);
    if (text == entry.titleKey && !entry.defaultText.isEmpty()) {
        return entry.defaultText;
    }
    return text;
}

QIcon warningIcon() {
    QIcon icon;
    for (int size : {16, 22, 32}) {
        const QPixmap pixmap = ui::tintedSymbolPixmap(QStringLiteral("exclamationmark.triangle"), size, warningColor);
        icon.addPixmap(pixmap);
        // The entry is informative, so not enabled; its symbol keeps its colour all the same.
        icon.addPixmap(pixmap, QIcon::Disabled);
    }
    return icon;
}

// Field by field: the entries nest, and QList's own comparison cannot see through the nesting.
bool sameEntries(const QList<MenuEntry> &a, const QList<MenuEntry> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MenuEntry &x, const MenuEntry &y) {
        return x.kind == y.kind && x.identifier == y.identifier && x.titleKey == y.titleKey && x.table == y.table &&
               x.defaultText == y.defaultText && x.symbol == y.symbol && x.style == y.style &&
               x.isChecked == y.isChecked && x.isEnabled == y.isEnabled && sameEntries(x.children, y.children);
    });
}

} // namespace

void populateMenu(QMenu &menu, const QList<MenuEntry> &entries, MenuBarExtraMenuModel &model,
                  const StringLookup &strings) {
    for (const auto &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::divider:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu *submenu = menu.addMenu(title(entry, strings));
            submenu->setObjectName(entry.identifier);
            submenu->menuAction()->setObjectName(entry.identifier);
            if (!entry.symbol.isEmpty()) {
                submenu->setIcon(ui::symbolIcon(entry.symbol));
            }
            populateMenu(*submenu, entry.children, model, strings);
            break;
        }
        case MenuEntry::Kind::text: {
            QAction *action = menu.addAction(title(entry, strings));
            action->setObjectName(entry.identifier);
            action->setEnabled(false);
            QFont font = action->font();
            font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.85 : 8);
            action->setFont(font);
            if (entry.style == MenuEntry::Style::warningCaption) {
                // A menu entry's text takes the menu's colours (and a tray may draw the menu itself), so the
                // warning's orange goes into a symbol beside it.
                action->setIcon(warningIcon());
            }
            break;
        }
        case MenuEntry::Kind::toggle:
        case MenuEntry::Kind::button: {
            QAction *action = menu.addAction(title(entry, strings));
            action->setObjectName(entry.identifier);
            action->setEnabled(entry.isEnabled);
            if (!entry.symbol.isEmpty()) {
                action->setIcon(ui::symbolIcon(entry.symbol));
            }
            if (entry.kind == MenuEntry::Kind::toggle) {
                action->setCheckable(true);
                action->setChecked(entry.isChecked);
                QObject::connect(action, &QAction::triggered, &menu,
                                 [&model](bool checked) { model.setRecognitionEnabled(checked); });
            } else {
                const QString identifier = entry.identifier;
                // Queued: the action may open windows or quit, which must not happen inside the menu's own event.
                QObject::connect(
                    action, &QAction::triggered, &menu, [&model, identifier] { model.trigger(identifier); },
                    Qt::QueuedConnection);
            }
            break;
        }
        }
    }
}

QIcon menuBarIcon(double opacity) {
    QIcon icon;
    // The large sizes are for the about panel and for screens at twice the scale or more: a picture is only ever
    // made smaller, never enlarged, so the icon carries one for the largest place it is shown.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        QPen pen(QColor(0x2f, 0x80, 0xed), size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const double m = size * 0.2;
        QPainterPath path;
        path.moveTo(m, m);
        path.lineTo(m, size - m);
        path.lineTo(size - m, size - m);
        path.lineTo(size - m, size * 0.45);
        painter.drawPath(path);
        painter.setBrush(pen.color());
        painter.drawEllipse(QPointF(m, m), size / 10.0, size / 10.0);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

MenuBarExtra::MenuBarExtra(MenuBarExtraMenuModel &model, pellum::GestureRecognizerBox &recognizer,
                           grantel::SystemPermissionsStoreProtocol &permissions,
                           std::shared_ptr<const StringLookup> strings, bool awaitsTray, QObject *parent)
    : QObject(parent), m_model(model), m_recognizer(recognizer), m_strings(std::move(strings)),
      m_menu(std::make_unique<QMenu>()) {
    m_menu->setObjectName(QStringLiteral("menu-bar-extra-menu"));
    connect(m_menu.get(), &QMenu::aboutToShow, this, &MenuBarExtra::rebuild);
    // Every stroke changes the recogniser's state; the menu and the icon show only these parts of it.
    connect(&m_recognizer, &pellum::GestureRecognizerBox::stateChanged, this, [this] {
        auto shown =
            std::tuple(m_recognizer.isEnabled(), m_recognizer.captureUnavailable(), m_recognizer.lastFailure());
        if (shown != m_shownRecognizerState) {
            m_shownRecognizerState = std::move(shown);
            rebuild();
        }
    });
    m_permissionsObservation = permissions.observeChanges([this] { rebuild(); });
    if (awaitsTray || QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setContextMenu(m_menu.get());
        // A plain click opens the menu too, as a menu-bar item does; the right button gets it from the tray.
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) {
                m_menu->popup(QCursor::pos());
            }
        });
        m_tray->setToolTip(
            m_strings->string(QStringLiteral("gestures.actions.title.sorvel"), QStringLiteral("Gestures")));
    }
    // The icon goes in before the tray entry is shown: a tray entry without one is refused with a warning.
    rebuild();
    if (m_tray) {
        m_tray->show();
    }
}

MenuBarExtra::~MenuBarExtra() = default;

bool MenuBarExtra::isShown() const {
    return m_tray && m_tray->isVisible();
}

void MenuBarExtra::rebuild() {
    // The icon follows the recogniser at once, even while the menu is open. It changes far less often than the
    // recogniser's state (every stroke changes that), so it is drawn only when it looks different.
    const double opacity = m_model.iconOpacity();
    if (m_tray && opacity != m_iconOpacity) {
        m_tray->setIcon(menuBarIcon(opacity));
        m_iconOpacity = opacity;
    }
    // Rebuilding while the menu is open would close it under the user; it is rebuilt before it opens anyway.
    if (m_menu->isVisible() && sender() != m_menu.get()) {
        return;
    }
    auto entries = m_model.entries();
    if (m_builtEntries && sameEntries(*m_builtEntries, entries)) {
        return;
    }
    // clear() deletes the actions but not the submenus behind them, which are the menu's children: without this,
    // every rebuild would leave a set of menus behind.
    for (QMenu *submenu : m_menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
        delete submenu;
    }
    m_menu->clear();
    populateMenu(*m_menu, entries, m_model, *m_strings);
    m_builtEntries = std::move(entries);
}

} // namespace sorvel::shell
