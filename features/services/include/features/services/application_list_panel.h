#pragma once

#include "features/services/open_panel_provider.h"

#include "desktopentries/desktop_entry.h"
#include "foundation/observation.h"
#include "sorvel/core/string_lookup.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace sorvel::features {

// One installed application as the picker shows it.
struct ApplicationListEntry {
    QString name;
    // The desktop entry's file: what the panel answers with.
    QString filePath;
    QIcon icon;
};

// What the picker offers of the installed desktop entries: the applications shown in menus that have a name and a
// file, except the program itself (its own entry id, `ownEntryId`): it is no application to add or open.
// `icon` gives an entry's icon by its id.
QList<ApplicationListEntry> offeredApplications(const QList<desktopentries::DesktopEntry> &entries,
                                                const QString &ownEntryId,
                                                const std::function<QIcon(const QString &id)> &icon);

// A window-modal list of installed applications by name and icon, with a search field. Typing filters by name
// (ignoring case and accents); the arrow keys move through the list from the field; Return or a double click
// chooses, Escape cancels.
class ApplicationListDialog final : public QDialog {
    Q_OBJECT

public:
    ApplicationListDialog(QList<ApplicationListEntry> entries, const QString &title, const QString &prompt,
                          const QString &searchPlaceholder, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QPushButton *chooseButton() const { return m_choose; }
    // The chosen entry's file, or empty.
    QString chosenFilePath() const;
    // Lists `entries` instead (applications installed or removed while the list is open), keeping what was typed
    // and the highlighted application where it is still listed.
    void setEntries(QList<ApplicationListEntry> entries);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(QList<ApplicationListEntry> entries);
    void filter(const QString &text);

    QLineEdit *m_search;
    QListWidget *m_list;
    QPushButton *m_choose;
};

// The open panel of the program: a request for an application (the only allowed type is
// ContentType::application()) shows the list of installed applications; every other request goes to `files`.
class ApplicationListOpenPanelProvider final : public OpenPanelProvider {
public:
    using Catalogue = std::function<QList<ApplicationListEntry>()>;
    // Subscribes to changes of what `catalogue` answers.
    using CatalogueChanges = std::function<foundation::ObservationToken(std::function<void()> changed)>;

    ApplicationListOpenPanelProvider(OpenPanelProvider &files, Catalogue catalogue, const StringLookup &strings,
                                     QWidget *parent = nullptr)
        : m_files(files), m_catalogue(std::move(catalogue)), m_strings(strings), m_parent(parent) {}
    void present(const Configuration &configuration, Reply reply) override;
    using OpenPanelProvider::present;

    static bool asksForAnApplication(const Configuration &configuration);
    // An open list follows the catalogue: at each change it is read again.
    void setCatalogueChanges(CatalogueChanges changes) { m_changes = std::move(changes); }

private:
    OpenPanelProvider &m_files;
    Catalogue m_catalogue;
    CatalogueChanges m_changes;
    const StringLookup &m_strings;
    QWidget *m_parent;
};

} // namespace sorvel::features
