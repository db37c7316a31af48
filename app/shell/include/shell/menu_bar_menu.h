#pragma once

#include "shell/menu_bar_menu_model.h"

#include "pellum/gesture_recognizer_box.h"

#include "sorvel/core/string_lookup.h"

#include <QColor>
#include <QIcon>
#include <QObject>

#include <memory>
#include <optional>
#include <tuple>

class QMenu;
class QSystemTrayIcon;

namespace sorvel::shell {

// The colour of the recogniser's failure in the menu.
inline const QColor warningColor{0xff, 0x95, 0x00};

// Fills a QMenu from the menu-bar model; entries carry their identifiers as object names.
void populateMenu(QMenu &menu, const QList<MenuEntry> &entries, MenuBarExtraMenuModel &model,
                  const StringLookup &strings);

// The program's tray icon drawn in code: a right-angled stroke, faded while recognition is off.
QIcon menuBarIcon(double opacity);

// The menu-bar item: a tray icon with the menu, rebuilt before it opens and whenever the recogniser or the
// permissions change. Where the desktop has no tray, nothing is shown and the main window stays the way in.
class MenuBarExtra final : public QObject {
    Q_OBJECT

public:
    // With `awaitsTray`, the icon is made even while the desktop has no tray: on X11, Qt docks it as soon as a tray
    // starts, and takes it out again when the tray stops. Without, it is made only where a tray is there already.
    MenuBarExtra(MenuBarExtraMenuModel &model, pellum::GestureRecognizerBox &recognizer,
                 grantel::SystemPermissionsStoreProtocol &permissions, std::shared_ptr<const StringLookup> strings,
                 bool awaitsTray = false, QObject *parent = nullptr);
    ~MenuBarExtra() override;

    bool isShown() const;
    QMenu *menu() const { return m_menu.get(); }
    void rebuild();

private:
    MenuBarExtraMenuModel &m_model;
    pellum::GestureRecognizerBox &m_recognizer;
    std::shared_ptr<const StringLookup> m_strings;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    foundation::ObservationToken m_permissionsObservation;
    // What the menu and the icon were last built from.
    std::optional<QList<MenuEntry>> m_builtEntries;
    double m_iconOpacity = -1;
    // The parts of the recogniser's state the menu was last told of.
    std::optional<std::tuple<bool, bool, std::optional<pellum::GestureRecognitionFailure>>> m_shownRecognizerState;
};

} // namespace sorvel::shell
