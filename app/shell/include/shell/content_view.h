#pragma once

#include "shell/content_view_model.h"

#include "sorvel/core/string_lookup.h"

#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <functional>

#include <QDialog>
#include <QMessageBox>

namespace sorvel::shell {

// Where the three columns of the main window come from. A missing factory leaves an honest placeholder.
struct MainWindowPanes {
    using PaneFactory = std::function<QWidget *(ContentViewModel &model, QWidget *parent)>;
    PaneFactory makeSidebar;
    PaneFactory makeGestureList;
    PaneFactory makeGestureDetail;
    // The confirmation sheet of a pending import; it clears the model's preview when it closes.
    std::function<QDialog *(ContentViewModel &model, QWidget *parent)> makeImportSheet;
};

// The main window's content: the sidebar, the gesture list and the gesture detail side by side, the import
// confirmation sheet while a preview is pending, and the import/export alert. The columns never shrink below 200,
// 300 and 300 pixels; the whole below 900 × 560.
class ContentView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 440;

    ContentView(ContentViewModel &model, std::shared_ptr<const StringLookup> strings, MainWindowPanes panes,
                QWidget *parent = nullptr);
    ~ContentView() override;

    QSplitter *splitter() const { return m_splitter; }
    QMessageBox *alertBox() const { return m_alert; }
    QDialog *importSheet() const { return m_sheet; }

private:
    QWidget *placeholder(const QString &objectName, const QString &titleKey) const;
    void showAlert();
    void showSheet();

    ContentViewModel &m_model;
    std::shared_ptr<const StringLookup> m_strings;
    MainWindowPanes m_panes;
    QSplitter *m_splitter = nullptr;
    QPointer<QMessageBox> m_alert;
    QPointer<QDialog> m_sheet;
    // The applications and gestures the sheet shown holds.
    qsizetype m_sheetItems = 0;
};

} // namespace sorvel::shell
