/*
 * Offers applications in a searchable list and answers with the file URL of the chosen one.
 * `offeredApplications` turns desktop entries into list entries; `ApplicationListDialog` sorts
 * them into rows that carry a file path and a folded search key, and hides the rows that do not
 * match the search. `ApplicationListOpenPanelProvider` opens this dialog only for a request for
 * exactly one application, and hands other requests to `m_files`. A hidden row never counts as
 * chosen, so filling, filtering and answering all go by the visible current row.
 */
#include "features/services/application_list_panel.h"

#include "sorvel/ui/plain_text.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace sorvel::features {

namespace {

constexpr int filePathRole = Qt::UserRole + 1;
// Kept with the row so that a keystroke folds only the typed text, not each name again.
constexpr int searchKeyRole = Qt::UserRole + 2;

// Names compare without case and accents: "écran" is found by "ecran".
QString searchKey(const QString &text) {
    // Decomposing first splits an accented letter into its base letter and a combining mark, which
    // the loop then drops: "É" becomes "E" plus an accent, and ends as "e". Letters without such a
    // decomposition stay themselves, so "ø" is not found by "o".
    QString folded;
    for (const QChar character : text.normalized(QString::NormalizationForm_D)) {
        if (character.category() != QChar::Mark_NonSpacing) {
            folded.append(character);
        }
    }
    return folded.toCaseFolded();
}

} // namespace

// Keeps the order of `entries`; sorting is left to the dialog. `icon` may be empty, and the
// entries then carry null icons.
QList<ApplicationListEntry> offeredApplications(const QList<desktopentries::DesktopEntry> &entries,
                                                const QString &ownEntryId,
                                                const std::function<QIcon(const QString &id)> &icon) {
    QList<ApplicationListEntry> offered;
    for (const auto &entry : entries) {
        // An entry without a path must not get in: the dialog reports "nothing chosen" as an empty
        // path, so choosing such a row would be answered like a cancel.
        if (entry.isApplication() && !entry.noDisplay && !entry.hidden && !entry.name.isEmpty() &&
            !entry.filePath.isEmpty() && entry.id != ownEntryId) {
            offered.append({entry.name, entry.filePath, icon ? icon(entry.id) : QIcon()});
        }
    }
    return offered;
}

ApplicationListDialog::ApplicationListDialog(QList<ApplicationListEntry> entries, const QString &title,
                                             const QString &prompt, const QString &searchPlaceholder, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("application-list-panel"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    resize(420, 480);
    auto *layout = new QVBoxLayout(this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("application-list-search"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(searchPlaceholder);
    // The filter sees the field's key presses before the field does, which is what lets
    // `eventFilter` divert some of them to the list.
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("application-list"));
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);
    fill(std::move(entries));
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_choose = buttons->addButton(prompt, QDialogButtonBox::AcceptRole);
    m_choose->setObjectName(QStringLiteral("application-list-choose"));
    // As the default button it is pressed by Return while the focus stays in the search field.
    m_choose->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });
    // Follows moves made with the mouse or the keys. It does not fire when the current row is
    // merely hidden or shown again, so `filter` sets the button as well.
    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { m_choose->setEnabled(current && !current->isHidden()); });
    connect(m_search, &QLineEdit::textChanged, this, &ApplicationListDialog::filter);

    m_search->setFocus();
    // Has to come after `m_choose` is made, since it sets that button; with an empty text it shows
    // all rows and makes the first one current.
    filter(QString());
}

// Appends to what the list already holds, so a refill has to clear it first. The new rows are
// neither filtered nor selected here; callers run `filter` afterwards.
void ApplicationListDialog::fill(QList<ApplicationListEntry> entries) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "Tool 2" comes before "Tool 10".
    collator.setNumericMode(true);
    // Sorted as they are searched: "Écran" among the e's whatever the locale's collation makes of accents.
    std::sort(entries.begin(), entries.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(searchKey(a.name), searchKey(b.name)) < 0;
    });
    for (const auto &entry : entries) {
        // Passing the list as parent both appends the row and makes the list its owner, so
        // clearing the list deletes it.
        auto *item = new QListWidgetItem(entry.icon, entry.name, m_list);
        item->setData(filePathRole, entry.filePath);
        item->setData(searchKeyRole, searchKey(entry.name));
        // Names come from desktop entries: shown as they are, never as markup.
        item->setToolTip(ui::plainTextToolTip(entry.name));
    }
}

// Replaces the rows while the dialog is open, keeping the search text and, where possible, the
// highlighted application. The highlight is remembered by path because the old items are destroyed
// and row numbers can shift.
void ApplicationListDialog::setEntries(QList<ApplicationListEntry> entries) {
    const QString highlighted = chosenFilePath();
    m_list->clear();
    fill(std::move(entries));
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(filePathRole).toString() == highlighted) {
            m_list->setCurrentRow(row);
            break;
        }
    }
    // Last, because the new rows all start visible. If the highlighted application is gone or no
    // longer matches, this moves the highlight to the first match.
    filter(m_search->text());
}

// Empty when no row is current or the current one is filtered out, so a choice the user cannot see
// is never returned.
QString ApplicationListDialog::chosenFilePath() const {
    const QListWidgetItem *current = m_list->currentItem();
    return current && !current->isHidden() ? current->data(filePathRole).toString() : QString();
}

void ApplicationListDialog::filter(const QString &text) {
    // Spaces around the text are ignored, those inside it count. The key may match anywhere in a
    // name: " Fox " finds "Firefox".
    const QString key = searchKey(text.trimmed());
    QListWidgetItem *first = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const bool shown = key.isEmpty() || item->data(searchKeyRole).toString().contains(key);
        item->setHidden(!shown);
        if (shown && !first) {
            first = item;
        }
    }
    // The first match is ready to be chosen with Return.
    QListWidgetItem *current = m_list->currentItem();
    // A current row that still matches is kept. With "Files" and "Firefox" listed and "Files"
    // current, typing "fir" moves to "Firefox", and shortening it to "fi" stays there. Without a
    // match `first` is null and the button below is disabled.
    if (!current || current->isHidden()) {
        m_list->setCurrentItem(first);
    }
    m_choose->setEnabled(m_list->currentItem() && !m_list->currentItem()->isHidden());
}

bool ApplicationListDialog::eventFilter(QObject *watched, QEvent *event) {
    // The arrow keys and the page keys move through the list while the search field keeps the typing.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list handles the key without taking the focus; returning true keeps the field
            // from acting on it too. Left, Right, Home and End still move the text cursor.
            QApplication::sendEvent(m_list, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The comparison is with a list of exactly one type: a request that also allows another type, or
// folders, needs the file dialog, because the list shows applications only.
bool ApplicationListOpenPanelProvider::asksForAnApplication(const Configuration &configuration) {
    return configuration.canChooseFiles && !configuration.canChooseDirectories &&
           configuration.allowedContentTypes == QList<ContentType>{ContentType::application()};
}

void ApplicationListOpenPanelProvider::present(const Configuration &configuration, Reply reply) {
    // Without a catalogue there is nothing to list, so even a request for an application goes to
    // the file dialog.
    if (!asksForAnApplication(configuration) || !m_catalogue) {
        m_files.present(configuration, std::move(reply));
        return;
    }
    QWidget *parent = m_parent ? m_parent : QApplication::activeWindow();
    const QString shared = QStringLiteral("Shared");
    auto *dialog = new ApplicationListDialog(
        m_catalogue(), configuration.title.value_or(m_strings.string(QStringLiteral("select.application"), shared)),
        configuration.prompt.value_or(m_strings.string(QStringLiteral("shared.common.button.select"), shared)),
        m_strings.string(QStringLiteral("shared.application.list.search"), shared), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared with the handler of `finished`, because the observation has to outlast this call,
    // which returns while the dialog is still open.
    auto following = std::make_shared<foundation::ObservationToken>();
    if (m_changes) {
        *following = m_changes([dialog = QPointer<ApplicationListDialog>(dialog), catalogue = m_catalogue] {
            // The guarded pointer turns null once the dialog is deleted, so a late change does
            // nothing.
            if (dialog) {
                dialog->setEntries(catalogue());
            }
        });
    }
    // Held through a shared pointer so that the handler can empty it after use.
    auto pending = std::make_shared<Reply>(std::move(reply));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending, following](int result) {
        // Ends the updates before the path is read, so that the rows are not replaced under the
        // answer.
        following->cancel();
        if (!*pending) {
            return;
        }
        // Emptied before the call, so a second `finished`, even one caused by the reply itself,
        // finds nothing to run.
        auto answer = std::exchange(*pending, nullptr);
        const QString path = dialog->chosenFilePath();
        // Accepting without a visible current row is answered like a cancel.
        if (result == QDialog::Accepted && !path.isEmpty()) {
            answer(QUrl::fromLocalFile(path));
        } else {
            answer(std::nullopt);
        }
    });
    // Returns at once; the answer comes through `finished`, which is why that is connected
    // beforehand.
    dialog->open();
}

} // namespace sorvel::features
