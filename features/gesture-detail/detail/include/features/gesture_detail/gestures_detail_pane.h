#pragma once

#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gestures_detail_pane_model.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class QToolBar;
class QToolButton;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace sorvel::ui {
class EmptyStateCard;
}

namespace sorvel::features {

class GesturesDetailView;

// The main window's third column: a placeholder card without a selection, else the selected gesture's detail view;
// above it the toolbar with the add-action menu and the test button, and the confirmation before a test run. The
// pane keeps its place while the selection changes: the same detail view follows one gesture to the next, and a
// new one (with a new model) is made only after the placeholder was shown.
class GesturesDetailPane final : public QWidget {
    Q_OBJECT

public:
    GesturesDetailPane(std::optional<QUuid> selectedGestureID, const GestureDetailServices &services,
                       QWidget *parent = nullptr);
    ~GesturesDetailPane() override;

    void setSelectedGestureID(const std::optional<QUuid> &identifier);
    const std::optional<QUuid> &selectedGestureID() const { return m_model->selectedGestureID(); }

    GesturesDetailPaneModel &model() const { return *m_model; }
    QToolBar *toolBar() const { return m_toolBar; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *testButton() const { return m_testButton; }
    // The detail view while a gesture is selected; null with the placeholder.
    GesturesDetailView *detailView() const { return m_detailView; }
    ui::EmptyStateCard *placeholder() const { return m_placeholder; }
    QMessageBox *testConfirmation() const { return m_testConfirmation; }
    // The shown gesture's name, for the window's title.
    QString navigationTitle() const { return m_navigationTitle; }
    // Heads the column with that name.
    QLabel *titleLabel() const { return m_titleLabel; }

Q_SIGNALS:
    void navigationTitleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildContent();
    void refreshToolbar();
    void syncTestConfirmation();
    void setNavigationTitle(const QString &title);
    void showTitle();

    const GestureDetailServices &m_services;
    GesturesDetailPaneModel *m_model;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_addButton = nullptr;
    QMenu *m_addMenu = nullptr;
    QToolButton *m_testButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_placeholderPage = nullptr;
    ui::EmptyStateCard *m_placeholder = nullptr;
    GesturesDetailView *m_detailView = nullptr;
    QPointer<QMessageBox> m_testConfirmation;
    QString m_navigationTitle;
};

} // namespace sorvel::features
