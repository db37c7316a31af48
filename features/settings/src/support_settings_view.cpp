/*
 * Builds the support page as a column of sections and shows the dialogs that its model asks for.
 * Apart from the about panel, which opens straight from its click handler, data runs in a circle:
 * a click calls the model, the model signals that one of its optional values changed, and the page
 * reads that value and updates a label or opens a dialog. An empty optional means there is nothing
 * to show. Once the import or its alert is finished, the page sets the value back to empty. The
 * message boxes are children of the top-level window, so they can stay open after the page is
 * gone.
 */
#include "features/services/plain_message_box.h"
#include "features/settings/settings_form.h"
#include "features/settings/settings_pages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>

#include "sorvel/ui/symbol_icons.h"
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel::features {

namespace {

QPushButton *makeButton(const QString &identifier, const QString &iconName, const QString &label, QWidget *parent) {
    auto *button = new QPushButton(ui::symbolIcon(iconName), label, parent);
    button->setObjectName(identifier);
    return button;
}

// A row of buttons that wraps to a column when the row does not fit: QHBoxLayout's minimum width keeps the
// buttons whole, and the group switches when the width it gets is less than that.
class SupportActionGroup final : public QWidget {
public:
    // The buttons arrive with some other parent and are moved into this group, which then deletes
    // them with itself. Their order in the list is the order on screen, and the list must not hold
    // null pointers.
    explicit SupportActionGroup(QList<QPushButton *> buttons, QWidget *parent) : QWidget(parent), m_buttons(buttons) {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
        for (auto *button : m_buttons) {
            button->setParent(this);
            m_layout->addWidget(button, 0, Qt::AlignLeft);
        }
        // The stretch takes the spare space at the end, so the buttons stay packed at the start
        // instead of spreading out, in a row as well as in a column.
        m_layout->addStretch(1);
    }

protected:
    // The needed width is summed from the size hints and not from the current geometry, so the
    // switching point is the same whichever direction is active and the group does not flicker
    // between the two. Each button counts with a 12 pixel gap, the last one too: hints of 100 and
    // 120 need 100 + 12 + 120 + 12 = 244, so at 244 the buttons form a row and at 243 a column.
    void resizeEvent(QResizeEvent *event) override {
        int rowWidth = 0;
        for (auto *button : m_buttons) {
            rowWidth += button->sizeHint().width() + 12;
        }
        const bool fits = width() >= rowWidth;
        const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Changing the direction or spacing invalidates the layout and causes another layout pass,
        // so both are touched only when the direction really flips, not on every step of a window
        // drag.
        if (m_layout->direction() != direction) {
            m_layout->setDirection(direction);
            m_layout->setSpacing(fits ? 12 : 8);
        }
        QWidget::resizeEvent(event);
    }

private:
    // Plain pointers to child widgets: a button deleted on its own would leave a dangling entry
    // that the next resize dereferences.
    QList<QPushButton *> m_buttons;
    QBoxLayout *m_layout;
};

} // namespace

// The model is kept by reference and must outlive the page. The order of the sections in the code
// is their order on screen, and the model's signals are connected last, when the label they write
// to exists.
SupportSettingsView::SupportSettingsView(SupportSettingsModel &model, SettingsServices &services, QWidget *parent)
    : QWidget(parent), m_model(model), m_services(services) {
    setObjectName(QStringLiteral("settings-support-page"));
    const auto &strings = services.strings;
    // Both lookup helpers capture locals by reference, so they may be called only while the
    // constructor runs. The about handler runs later and therefore looks its strings up through
    // m_services.
    const auto support = [&](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Support"));
    };
    const auto settings = [&](const char *key) {
        return strings.string(QString::fromLatin1(key), QStringLiteral("Settings"));
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *quickStart = new SettingsFormSection(support("settings.support.quickstart.title"), this);
    auto *inlineLine = new QLabel(support("settings.support.quickstart.body.inline"), quickStart);
    inlineLine->setWordWrap(true);
    QFont semibold = inlineLine->font();
    semibold.setWeight(QFont::DemiBold);
    inlineLine->setFont(semibold);
    quickStart->addRow(inlineLine);
    quickStart->addRow(makeCaptionLabel(support("settings.support.quickstart.body.secondary"), quickStart));
    auto *reset =
        makeButton(QStringLiteral("settings-support-reset-onboarding"), QStringLiteral("arrow.counterclockwise"),
                   support("settings.support.quickstart.reset.onboarding"), quickStart);
    reset->setDefault(true);
    connect(reset, &QPushButton::clicked, this, [this] { m_model.resetOnboarding(); });
    quickStart->addRow(reset);
    // Without an alignment the button would be stretched over the full width of the section. A
    // layout can align only a widget it already holds, so this has to follow addRow.
    quickStart->rows()->setAlignment(reset, Qt::AlignLeft);
    layout->addWidget(quickStart);

    auto *data = new SettingsFormSection(settings("settings.data.section.title"), this);
    auto *importButton = makeButton(QStringLiteral("settings-support-import"), QStringLiteral("square.and.arrow.down"),
                                    settings("settings.data.import.button"), data);
    connect(importButton, &QPushButton::clicked, this, [this] { m_model.importGesturesFromFile(); });
    auto *exportButton = makeButton(QStringLiteral("settings-support-export"), QStringLiteral("square.and.arrow.up"),
                                    settings("settings.data.export.button"), data);
    connect(exportButton, &QPushButton::clicked, this, [this] { m_model.exportGesturesToFile(); });
    // The group takes over both buttons from the section, which was only their first parent.
    data->addRow(new SupportActionGroup({importButton, exportButton}, data));
    layout->addWidget(data);

    auto *version = new SettingsFormSection(support("settings.support.copy.version.title"), this);
    // The version in plain sight: support requests start with it, and it should not take the about panel to see it.
    auto *versionLine =
        new QLabel(support("settings.support.about.version").arg(m_model.version(), m_model.build()), version);
    versionLine->setObjectName(QStringLiteral("settings-support-version"));
    // Lets the user select the version with the mouse and copy it without the button below.
    versionLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    version->addRow(versionLine);
    auto *copy = makeButton(QStringLiteral("settings-support-copy-version"), QStringLiteral("doc.on.doc"),
                            support("settings.support.copy.version"), version);
    connect(copy, &QPushButton::clicked, this, [this] { m_model.copyVersionInfo(); });
    version->addRow(copy);
    version->rows()->setAlignment(copy, Qt::AlignLeft);
    m_copyStatus = makeCaptionLabel(QString(), version);
    m_copyStatus->setObjectName(QStringLiteral("settings-support-copy-status"));
    // Its line stays reserved while it is hidden: the buttons below must not jump away from the pointer when the
    // confirmation comes and goes.
    auto statusPolicy = m_copyStatus->sizePolicy();
    statusPolicy.setRetainSizeWhenHidden(true);
    m_copyStatus->setSizePolicy(statusPolicy);
    // The sample text is there only to be measured: with the check mark and the words in place,
    // the size hint gives the height of a real confirmation. That height is then fixed and the
    // text removed, so an empty label takes the same space as a filled one. Measuring after
    // clear() would give the height of an empty label.
    m_copyStatus->setText(QStringLiteral("\u2713 ") + support("settings.support.copy.version.toast"));
    m_copyStatus->setFixedHeight(m_copyStatus->sizeHint().height());
    m_copyStatus->clear();
    m_copyStatus->hide();
    version->addRow(m_copyStatus);
    layout->addWidget(version);

    auto *about = new SettingsFormSection(support("settings.support.about.title"), this);
    // Contact Support and Website only where the build names their addresses.
    QList<QPushButton *> aboutButtons;
    // The address is tested once, while the page is built; one that appears later adds no button.
    // With neither address the group holds the about button alone.
    if (m_model.supportURL()) {
        auto *contact = makeButton(QStringLiteral("settings-support-contact"), QStringLiteral("lifepreserver"),
                                   support("settings.support.contact.button"), about);
        connect(contact, &QPushButton::clicked, this, [this] { m_model.openSupport(); });
        aboutButtons.append(contact);
    }
    auto *aboutButton = makeButton(QStringLiteral("settings-support-about"), QStringLiteral("info.circle"),
                                   support("settings.support.about.button"), about);
    connect(aboutButton, &QPushButton::clicked, this, [this] {
        const auto version = m_model.version();
        const auto build = m_model.build();
        // Shown without a nested event loop, like every other dialog of the window. Laid out as a desktop's about
        // panel is: the program's icon and name, then its version; wide enough that the window manager does not cut
        // the title.
        auto *box = new QMessageBox(
            QMessageBox::NoIcon,
            m_services.strings.string(QStringLiteral("settings.support.about.button"), QStringLiteral("Support")),
            QStringLiteral("Sorvel"), QMessageBox::Ok, window());
        box->setTextFormat(Qt::PlainText);
        QFont nameFont = box->font();
        nameFont.setBold(true);
        nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
        // This is the object name Qt gives the main text label inside its message box. If a Qt
        // version names it differently, the lookup returns null and the name just keeps the normal
        // font. Otherwise a 10 point dialog font gives a bold 13 point name.
        if (auto *name = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            name->setFont(nameFont);
        }
        // Both values go in through one arg call, which replaces the two places in a single pass.
        // With two chained calls, a percent sequence inside the version could be taken for the
        // place of the build.
        box->setInformativeText(
            m_services.strings.string(QStringLiteral("settings.support.about.version"), QStringLiteral("Support"))
                .arg(version, build));
        // Without a window icon the box stays without any picture. The size is in logical pixels,
        // so at a device pixel ratio of 2 a pixmap of 128 by 128 device pixels is requested and
        // the icon stays sharp.
        if (const auto icon = QApplication::windowIcon(); !icon.isNull()) {
            box->setIconPixmap(icon.pixmap(QSize(64, 64), box->devicePixelRatioF()));
        }
        box->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 240px; }"));
        box->setObjectName(QStringLiteral("settings-support-about-panel"));
        // open() returns at once, so no code here is left to delete the box; it has to delete
        // itself when it closes.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        m_services.presentation.activateAllWindows();
    });
    aboutButtons.append(aboutButton);
    if (m_model.websiteURL()) {
        auto *website = makeButton(QStringLiteral("settings-support-website"), QStringLiteral("safari"),
                                   support("settings.support.website.button"), about);
        connect(website, &QPushButton::clicked, this, [this] { m_model.openWebsite(); });
        aboutButtons.append(website);
    }
    about->addRow(new SupportActionGroup(aboutButtons, about));
    layout->addWidget(about);
    layout->addStretch(1);

    // An empty status clears the text and hides the label, while the retained size keeps its row
    // in place.
    connect(&m_model, &SupportSettingsModel::copyStatusChanged, this, [this] {
        const auto &status = m_model.copyStatus();
        m_copyStatus->setText(status ? QStringLiteral("✓ ") + *status : QString());
        m_copyStatus->setVisible(status.has_value());
    });
    connect(&m_model, &SupportSettingsModel::importExportAlertChanged, this, &SupportSettingsView::showAlert);
    connect(&m_model, &SupportSettingsModel::importPreviewChanged, this, &SupportSettingsView::showImportPreview);
}

// Runs on every change of the alert, including a change to empty. The early return therefore also
// ends the round that starts when the finished box clears the value below.
void SupportSettingsView::showAlert() {
    const auto &alert = m_model.importExportAlert();
    if (!alert) {
        return;
    }
    auto *box = makeImportExportAlertBox(
        *alert, m_services.strings.string(QStringLiteral("shared.common.button.ok"), QStringLiteral("Shared")),
        window());
    box->setObjectName(QStringLiteral("settings-support-alert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The page is the context object, so Qt drops this connection when the page is destroyed and a
    // box that closes later does not call into it.
    connect(box, &QMessageBox::finished, this, [this] { m_model.setImportExportAlert(std::nullopt); });
    box->open();
}

// Hands the preview to the confirmation service. Without such a service the preview is dropped at
// once, so the model is not left waiting for an answer that nobody can give.
void SupportSettingsView::showImportPreview() {
    const auto &preview = m_model.importPreview();
    if (!preview) {
        return;
    }
    if (!m_services.importConfirmation) {
        m_model.setImportPreview(std::nullopt);
        return;
    }
    // The sheet can outlive this page: a request from another window may switch the category while it is open.
    QPointer<SupportSettingsView> page(this);
    // The callback reaches the model only through the guarded page pointer. It clears the preview
    // before it sets the alert, so by the time showAlert opens a box for the result, the import is
    // no longer pending in the model.
    m_services.importConfirmation->present(window(), *preview,
                                           [page](const std::optional<ImportExportAlertMessage> &alert) {
                                               if (!page) {
                                                   return;
                                               }
                                               auto &model = page->m_model;
                                               model.setImportPreview(std::nullopt);
                                               if (alert) {
                                                   model.setImportExportAlert(*alert);
                                               }
                                           });
}

} // namespace sorvel::features
