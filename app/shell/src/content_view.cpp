/*
 * Builds the main window's three side-by-side panes from supplied factories and shows the model's
 * import alert and import sheet as dialogs. The model drives the dialogs: its change signals call
 * showAlert and showSheet, which read the current state and open or close to match. When the user
 * closes a dialog, its finished signal clears the model state, and that change comes back through
 * the same method to drop the dialog. The slots therefore have to cope with being entered while a
 * dialog is closing.
 */
#include "shell/content_view.h"

#include "features/services/plain_message_box.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace sorvel::shell {

ContentView::ContentView(ContentViewModel &model, std::shared_ptr<const StringLookup> strings, MainWindowPanes panes,
                         QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(std::move(strings)), m_panes(std::move(panes)) {
    setObjectName(QStringLiteral("main-content"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("main-split-view"));
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    // Left to right; the order fixes the splitter indexes used for the stretch factors below. The
    // minimum widths add up to 800 and the ideal ones to 1000.
    const struct {
        MainWindowPanes::PaneFactory factory;
        const char *objectName;
        const char *placeholderKey;
        int minimum;
        int ideal;
    } columns[] = {
        {m_panes.makeSidebar, "main-sidebar", "shared.main.placeholder.sidebar", 200, 240},
        {m_panes.makeGestureList, "main-gesture-list", "shared.main.placeholder.list", 300, 380},
        {m_panes.makeGestureDetail, "main-gesture-detail", "shared.main.placeholder.detail", 300, 380},
    };
    QList<int> sizes;
    for (const auto &column : columns) {
        QWidget *pane = column.factory ? column.factory(m_model, m_splitter) : nullptr;
        // Both a missing factory and a factory that returns null end in a placeholder, so the
        // splitter has three panes either way. A pane that named itself keeps its name.
        if (!pane) {
            pane = placeholder(QString::fromLatin1(column.objectName), QString::fromLatin1(column.placeholderKey));
        } else if (pane->objectName().isEmpty()) {
            pane->setObjectName(QString::fromLatin1(column.objectName));
        }
        pane->setMinimumWidth(column.minimum);
        m_splitter->addWidget(pane);
        sizes.append(column.ideal);
    }
    // Sizes are relative weights: the splitter scales 240, 380 and 380 to the width it really has.
    // With stretch factor 0 the sidebar keeps its width on resizing while the other two share the
    // change.
    m_splitter->setSizes(sizes);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 1);

    connect(&m_model, &ContentViewModel::importExportAlertChanged, this, &ContentView::showAlert);
    connect(&m_model, &ContentViewModel::importPreviewChanged, this, &ContentView::showSheet);
}

ContentView::~ContentView() = default;

// The pane is a child of the splitter, which owns it. The note is disabled only to draw it greyed.
QWidget *ContentView::placeholder(const QString &objectName, const QString &titleKey) const {
    auto *pane = new QWidget(m_splitter);
    pane->setObjectName(objectName);
    auto *layout = new QVBoxLayout(pane);
    auto *title = new QLabel(m_strings->string(titleKey, QStringLiteral("Shared")), pane);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto *note = new QLabel(
        m_strings->string(QStringLiteral("shared.main.placeholder.unavailable"), QStringLiteral("Shared")), pane);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setEnabled(false);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addStretch();
    return pane;
}

void ContentView::showAlert() {
    const auto &alert = m_model.importExportAlert();
    // Detach before closing: otherwise the old box's finished signal would run the handler below
    // while its successor is being set up.
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->close();
        m_alert->deleteLater();
    }
    if (!alert) {
        return;
    }
    m_alert = features::makeImportExportAlertBox(
        *alert, m_strings->string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")), this);
    m_alert->setObjectName(QStringLiteral("import-export-alert"));
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // The id is copied so that the handler clears the alert only if it is still the one this box
    // showed, not one that replaced it.
    const QUuid shown = alert->id;
    connect(m_alert, &QMessageBox::finished, this, [this, shown] {
        if (m_model.importExportAlert() && m_model.importExportAlert()->id == shown) {
            m_model.setImportExportAlert(std::nullopt);
        }
    });
    m_alert->open();
}

void ContentView::showSheet() {
    if (!m_model.importPreview()) {
        if (m_sheet) {
            // This often runs from the sheet's own finished signal. Detaching first keeps close()
            // from reporting back a second time.
            m_sheet->disconnect(this);
            m_sheet->close();
            // The preview, its decoded document and the sheet's rows are freed with the sheet: then the heap they
            // took can go back to the system.
            if (const auto &freedMemory = m_model.dependencies().freedMemory) {
                // Connected after the disconnect above, which would have removed it too. The count
                // is captured by value because the next sheet overwrites m_sheetItems.
                connect(m_sheet, &QObject::destroyed, this,
                        [freedMemory, items = m_sheetItems] { freedMemory->afterChangeOf(items); });
            }
            m_sheet->deleteLater();
        }
        return;
    }
    // A new preview that arrives while a sheet is open does not open a second one.
    if (m_sheet || !m_panes.makeImportSheet) {
        return;
    }
    m_sheet = m_panes.makeImportSheet(m_model, this);
    if (!m_sheet) {
        return;
    }
    m_sheetItems = 0;
    for (const auto &entry : m_model.importPreview()->entries) {
        // One for the entry plus one for each gesture: entries with 3 and 0 gestures give 4 + 1 =
        // 5.
        m_sheetItems += 1 + entry.gestures.size();
    }
    m_sheet->setWindowModality(Qt::WindowModal);
    connect(m_sheet, &QDialog::finished, this, [this] { m_model.setImportSheetPresented(false); });
    m_sheet->open();
}

} // namespace sorvel::shell
