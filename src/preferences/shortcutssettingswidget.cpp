/*
 * Fills the shortcut page from the registry and carries edits back to it. Choosing a category
 * refills the shortcut table, whose items carry their entry's id, so later steps look the entry up
 * again instead of holding it. A double click puts an editor into the shortcut cell; when it
 * finishes, the new key is checked against the other actions, then set in the registry or refused
 * with a warning, and the editor goes. The file exchange passes through the stored setting: saving
 * exports that map, loading replaces it and rebuilds the registry's shortcuts from it. Without a
 * registry the tables stay empty.
 */
#include "preferences/shortcutssettingswidget.h"

#include "common/bcappsettings.h"
#include "common/bcerrorsummary.h"
#include "common/bcfileeditrules.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/shortcutsinglekeyedit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shortcutssettingswidget {

// Each item of the shortcut table carries its entry's id under this role.
constexpr int idRole = Qt::WhatsThisRole;

// A single key is shown as the character of its low 16 bits, so 0x41 gives "A"; a key of 0 means
// that none is set and gives an empty text. shortcutEdited and editShortcut build their texts with
// the same mask, so all three must change together.
QString shortcutText(const BcShortcutEntry &entry)
{
    if (entry.kind == BcShortcutEntry::SingleKey)
        return entry.currentKey ? QString(QChar(char16_t(entry.currentKey & 0xffff))) : QString();
    return entry.currentSequence.toString(QKeySequence::NativeText);
}

// True only for Backspace or Delete pressed alone. The comparison includes the modifiers, so
// Ctrl+Delete is an ordinary shortcut, and so is a sequence of two or more steps that begins with
// Backspace.
bool isClearingKey(const QKeySequence &sequence)
{
    return sequence.count() == 1
        && (sequence[0] == QKeyCombination(Qt::Key_Backspace) || sequence[0] == QKeyCombination(Qt::Key_Delete));
}

} // namespace shortcutssettingswidget

using namespace shortcutssettingswidget;

// The signals are connected before the first category is selected, so the selection at the end
// already runs through the same path as a user's click.
ShortcutsSettingsWidget::ShortcutsSettingsWidget(BcGlobalShortcuts *shortcuts, QWidget *parent)
    : QWidget(parent)
    , m_shortcuts(shortcuts)
{
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Keyboard Shortcuts"), this);
    outer->addWidget(group);
    auto *groupLayout = new QVBoxLayout(group);
    auto *tables = new QHBoxLayout;
    groupLayout->addLayout(tables);
    groupLayout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    groupLayout->addLayout(buttons);

    // A null registry gives no categories, so both tables are built but stay empty.
    const QStringList categories = m_shortcuts ? m_shortcuts->categories() : QStringList();
    m_categoryTable = new QTableWidget(int(categories.size()), 1, group);
    m_categoryTable->setObjectName(QStringLiteral("categoryTable"));
    m_categoryTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_categoryTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoryTable->setFixedWidth(180);
    m_categoryTable->setColumnWidth(0, 180);
    m_categoryTable->verticalHeader()->hide();
    m_categoryTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_categoryTable->setHorizontalHeaderLabels({tr("Category")});
    for (int row = 0; row < categories.size(); ++row) {
        auto *item = new QTableWidgetItem(categories.at(row));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_categoryTable->setItem(row, 0, item);
    }
    // The slot takes no arguments: the signal's cell numbers are dropped and the slot reads the
    // current item itself.
    connect(m_categoryTable, &QTableWidget::currentCellChanged, this, &ShortcutsSettingsWidget::updateShortcutsTable);

    m_shortcutTable = new QTableWidget(0, 2, group);
    m_shortcutTable->setObjectName(QStringLiteral("shortcutTable"));
    m_shortcutTable->setColumnWidth(0, 150);
    m_shortcutTable->horizontalHeader()->setStretchLastSection(true);
    m_shortcutTable->verticalHeader()->hide();
    m_shortcutTable->setHorizontalHeaderLabels({tr("Description"), tr("Shortcut")});
    m_shortcutTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy the table would not emit the signal connected next.
    m_shortcutTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_shortcutTable, &QWidget::customContextMenuRequested, this,
            &ShortcutsSettingsWidget::showShortcutsContextMenu);
    connect(m_shortcutTable, &QTableWidget::cellDoubleClicked, this, &ShortcutsSettingsWidget::editShortcut);
    connect(m_shortcutTable, &QTableWidget::currentCellChanged, this,
            &ShortcutsSettingsWidget::currentShortcutCellChanged);

    tables->addWidget(m_categoryTable);
    tables->addSpacing(10);
    tables->addWidget(m_shortcutTable);

    auto *save = new QPushButton(tr("Save Shortcuts"), group);
    auto *load = new QPushButton(tr("Load Shortcuts"), group);
    auto *restore = new QPushButton(tr("Restore Defaults"), group);
    connect(save, &QPushButton::clicked, this, &ShortcutsSettingsWidget::saveShortcuts);
    connect(load, &QPushButton::clicked, this, &ShortcutsSettingsWidget::loadShortcuts);
    connect(restore, &QPushButton::clicked, this, &ShortcutsSettingsWidget::resetShortcuts);
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addStretch();
    buttons->addWidget(restore);

    // With no category there is no row to select, and the fill below returns at once because the
    // table has no current item.
    m_categoryTable->selectRow(0);
    updateShortcutsTable();
}

void ShortcutsSettingsWidget::updateShortcutsTable()
{
    // The text of the category cell is itself the key for finding the entries, so it must stay
    // exactly the registry's category name.
    const QTableWidgetItem *current = m_categoryTable->currentItem();
    if (!current || !m_shortcuts)
        return;
    const QList<BcShortcutEntry *> entries = m_shortcuts->entriesOfCategory(current->text());
    // This deletes the old items, so a pointer to a table item must not be kept across a refill.
    m_shortcutTable->clearContents();
    m_shortcutTable->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const BcShortcutEntry &entry = *entries.at(row);
        auto *description = new QTableWidgetItem(entry.description);
        // Only the shortcut column can be selected. Neither column allows the table's own text
        // editing, because a shortcut is changed through the editor that editShortcut places in
        // the cell.
        description->setFlags(description->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
        // Both cells of a row carry the id, so the context menu finds the entry from whichever
        // column was clicked.
        description->setData(idRole, entry.id);
        auto *keys = new QTableWidgetItem(shortcutText(entry));
        keys->setFlags(keys->flags() & ~Qt::ItemIsEditable);
        keys->setData(idRole, entry.id);
        m_shortcutTable->setItem(row, 0, description);
        m_shortcutTable->setItem(row, 1, keys);
    }
}

void ShortcutsSettingsWidget::resetShortcuts()
{
    if (!m_shortcuts)
        return;
    m_shortcuts->restoreAllDefaults();
    updateShortcutsTable();
}

QString ShortcutsSettingsWidget::exchangeFileStart() const
{
    return BcFileEditRules::startFolder(BcAppSettings::shortcutsFolder.value());
}

// Keeps the folder alone: for "/home/user/keys/shortcuts.ini" it stores "/home/user/keys", where
// the next save or load dialog then starts.
void ShortcutsSettingsWidget::rememberExchangeFolder(const QString &file)
{
    BcAppSettings::shortcutsFolder.setValue(QFileInfo(file).absolutePath());
}

void ShortcutsSettingsWidget::saveShortcuts()
{
    if (!m_shortcuts)
        return;
    const QString file = BcFileEditRules::askForFile(this, tr("Save INI File"),
                                                     exchangeFileStart() + QStringLiteral("/shortcuts.ini"),
                                                     tr("INI File (*.ini)"), false);
    // An empty name means that no file was chosen; nothing has been stored or changed up to here.
    if (file.isEmpty())
        return;
    rememberExchangeFolder(file);
    // This has to come before the setting is read, since the exported map is taken from the
    // setting and not from the registry.
    m_shortcuts->saveUserShortcuts();
    const QVariantMap stored = BcAppSettings::shortcuts.value();
    QSettings exchange(file, QSettings::IniFormat);
    // QSettings keeps the keys an existing file already has; clearing first leaves the exchange
    // key as the file's only content.
    exchange.clear();
    exchange.setValue(QLatin1String(exchangeKey), stored);
    // Writes the file now. Otherwise the writing could wait until the object is destroyed, after
    // the status has been checked, and a failure would go unreported.
    exchange.sync();
    if (exchange.status() != QSettings::NoError)
        showWarningMessage(this, tr("The file '%1' cannot be written.").arg(QDir::toNativeSeparators(file)),
                           tr("Warning"));
}

// Nothing of the user's shortcuts is touched until the file has been read and its content checked;
// a refused file changes only the remembered folder.
void ShortcutsSettingsWidget::loadShortcuts()
{
    if (!m_shortcuts)
        return;
    const QString file = BcFileEditRules::askForFile(this, tr("Load INI File"), exchangeFileStart(),
                                                     tr("INI File (*.ini)"), true);
    if (file.isEmpty())
        return;
    rememberExchangeFolder(file);
    const QSettings exchange(file, QSettings::IniFormat);
    // A missing key gives an invalid variant, which fails the type test below just as a plain
    // string under that key does.
    const QVariant loaded = exchange.value(QLatin1String(exchangeKey));
    // A file without the shortcuts (another program's, a damaged one) would replace the
    // user's overrides with none.
    if (exchange.status() != QSettings::NoError || loaded.metaType() != QMetaType::fromType<QVariantMap>()) {
        showWarningMessage(this, tr("The file '%1' holds no keyboard shortcuts.").arg(QDir::toNativeSeparators(file)),
                           tr("Warning"));
        return;
    }
    BcAppSettings::shortcuts.setValue(loaded.toMap());
    // The file's overrides replace the user's: an action it does not name goes back to its
    // default now, as it would at the next start.
    m_shortcuts->restoreAllDefaults();
    // The overrides go on after the defaults; in the other order the reset would undo them. The
    // table is refilled last, so it shows the result of both steps.
    m_shortcuts->reloadUserShortcuts();
    updateShortcutsTable();
}

// The text must hold %1 for the category and %2 for the description. Both are replaced in one
// pass, so a percent sign within a category name is not taken for a marker.
void ShortcutsSettingsWidget::warnTaken(const QString &text, const QString &category, const QString &description)
{
    showWarningMessage(this, text.arg(category, description), tr("Warning"));
}

// Another action may have been given this entry's default in the meantime. In that case the entry
// keeps its present shortcut and the warning names the other action.
void ShortcutsSettingsWidget::resetShortcut(const QString &id)
{
    const BcShortcutEntry *entry = m_shortcuts ? m_shortcuts->entry(id) : nullptr;
    if (!entry)
        return;
    // Read only when the registry reports the key as taken, and it relies on the registry having
    // filled it in then.
    BcShortcutEntry *conflict = nullptr;
    const bool taken = entry->kind == BcShortcutEntry::SingleKey
        ? m_shortcuts->isKeyTaken(entry->defaultKey, entry, &conflict)
        : m_shortcuts->isShortcutTaken(entry->defaultSequence, entry, &conflict);
    if (taken) {
        warnTaken(tr("The default shortcut is already taken by another action (%1/%2)."), conflict->category,
                  conflict->description);
        return;
    }
    m_shortcuts->restoreDefault(id);
    updateShortcutsTable();
}

// Removing is offered only for a key sequence that is set. A single key can only go back to its
// default, in line with shortcutEdited, which refuses an empty one.
QMenu *ShortcutsSettingsWidget::createContextMenu(const QPoint &pos)
{
    QTableWidgetItem *item = m_shortcutTable->itemAt(pos);
    if (!item || !m_shortcuts)
        return nullptr;
    const QString id = item->data(idRole).toString();
    const BcShortcutEntry *entry = m_shortcuts->entry(id);
    if (!entry)
        return nullptr;
    auto *menu = new QMenu(this);
    if (entry->kind == BcShortcutEntry::KeySequence && !entry->currentSequence.isEmpty()) {
        QAction *remove = menu->addAction(tr("Remove Shortcut"));
        // The item may be rebuilt while the menu is open: look it up again when chosen.
        const int row = item->row();
        const int column = item->column();
        connect(remove, &QAction::triggered, this, [this, row, column, id] {
            if (QTableWidgetItem *chosen = m_shortcutTable->item(row, column))
                removeKeySequence(chosen, id);
        });
    }
    QAction *restore = menu->addAction(tr("Restore Default"));
    // The id is captured rather than the entry, so resetShortcut looks the entry up afresh when
    // the action is chosen.
    connect(restore, &QAction::triggered, this, [this, id] { resetShortcut(id); });
    return menu;
}

void ShortcutsSettingsWidget::showShortcutsContextMenu(const QPoint &pos)
{
    QMenu *menu = createContextMenu(pos);
    if (!menu)
        return;
    // The position counts from the viewport, below the header, while mapToGlobal counts from the
    // table's own top edge; the header's height makes up the difference. The vertical header is
    // hidden, so nothing is added sideways.
    const QPoint global = m_shortcutTable->mapToGlobal(pos)
        + QPoint(0, m_shortcutTable->horizontalHeader()->height());
    // Blocks until the menu closes. The chosen action's handler runs within this call, so the menu
    // can be deleted right after it.
    menu->exec(global);
    delete menu;
}

// Sets an empty sequence as the user's own choice, which differs from going back to the default as
// resetShortcut does. Both the context menu and a clearing key in the editor end here.
void ShortcutsSettingsWidget::removeKeySequence(QTableWidgetItem *tableItem, const QString &id)
{
    if (tableItem)
        tableItem->setText(QString());
    if (m_shortcuts)
        m_shortcuts->setUserShortcut(id, QKeySequence());
}

// Only a double click in the shortcut column opens an editor. Its kind follows the entry's kind,
// and both kinds report to shortcutEdited when they finish.
void ShortcutsSettingsWidget::editShortcut(int row, int column)
{
    if (column != 1 || !m_shortcuts)
        return;
    const QTableWidgetItem *item = m_shortcutTable->item(row, 1);
    const BcShortcutEntry *entry = item ? m_shortcuts->entry(item->data(idRole).toString()) : nullptr;
    if (!entry)
        return;
    QWidget *editor = nullptr;
    if (entry->kind == BcShortcutEntry::SingleKey) {
        auto *single = new ShortcutSingleKeyEdit;
        m_singleKeyEditor = single;
        if (entry->currentKey != 0) {
            single->setText(QString(QChar(char16_t(entry->currentKey & 0xffff))));
            single->selectAll();
        }
        connect(single, &QLineEdit::editingFinished, this, &ShortcutsSettingsWidget::shortcutEdited);
        editor = single;
    } else {
        auto *sequence = new QKeySequenceEdit;
        m_sequenceEditor = sequence;
        sequence->setKeySequence(entry->currentSequence);
        connect(sequence, &QKeySequenceEdit::editingFinished, this, &ShortcutsSettingsWidget::shortcutEdited);
        editor = sequence;
    }
    // The table takes ownership of the editor, which was made without a parent. The member
    // pointers are QPointers, so they turn null once the table has deleted it.
    m_shortcutTable->setCellWidget(row, 1, editor);
    // The editor finishes on losing the focus, so it has to have the focus first; this also sends
    // the next key press to it.
    editor->setFocus();
}

// Applies or refuses the edit in the current cell, which is the one the double click made current.
// The editor is removed on either outcome.
void ShortcutsSettingsWidget::shortcutEdited()
{
    QTableWidgetItem *item = m_shortcutTable->currentItem();
    if (!item)
        return;
    const int row = item->row();
    const int column = item->column();
    // An editor that already went (its focus loss after the first finish) applies nothing.
    QWidget *editor = m_shortcutTable->cellWidget(row, column);
    if (!editor)
        return;
    // A warning box takes the focus from the editor, which then finishes once more: it is
    // done with now, so one edit gives one answer.
    editor->disconnect(this);
    const QString id = item->data(idRole).toString();
    const BcShortcutEntry *entry = m_shortcuts ? m_shortcuts->entry(id) : nullptr;
    BcShortcutEntry *conflict = nullptr;
    if (entry && entry->kind == BcShortcutEntry::SingleKey) {
        // An editor that was opened and left without a key press changes nothing and gives no
        // warning.
        if (m_singleKeyEditor && m_singleKeyEditor->keyPressed) {
            if (m_singleKeyEditor->text().isEmpty()) {
                showWarningMessage(this, tr("This shortcut cannot be empty."), tr("Warning"));
            } else if (m_shortcuts->isKeyTaken(m_singleKeyEditor->lastKey, entry, &conflict)) {
                warnTaken(tr("This shortcut is already taken by another action (%1/%2)."), conflict->category,
                          conflict->description);
            } else {
                item->setText(QString(QChar(char16_t(m_singleKeyEditor->lastKey & 0xffff))));
                m_shortcuts->setUserKey(id, m_singleKeyEditor->lastKey);
            }
        }
    } else if (entry && m_sequenceEditor) {
        const QKeySequence sequence = m_sequenceEditor->keySequence();
        // Tested before the conflict check, so Backspace or Delete alone empties the shortcut and
        // is never assigned as one.
        if (isClearingKey(sequence)) {
            removeKeySequence(item, id);
        } else if (m_shortcuts->isShortcutTaken(sequence, entry, &conflict)) {
            warnTaken(tr("This shortcut is already taken by another action (%1/%2)."), conflict->category,
                      conflict->description);
        } else {
            item->setText(sequence.toString(QKeySequence::NativeText));
            m_shortcuts->setUserShortcut(id, sequence);
        }
    }
    // The item beneath the editor still holds its old text after a refusal, so the cell shows the
    // former shortcut again. The view deletes the widget later rather than at once, which matters
    // because this runs inside the editor's own signal.
    m_shortcutTable->removeCellWidget(row, column);
}

// An editor does not outlive its cell being current, because shortcutEdited looks for it in the
// current cell only. When no cell was current before, the previous position is -1 and no widget is
// found.
void ShortcutsSettingsWidget::currentShortcutCellChanged(int, int, int prevRow, int prevCol)
{
    if (m_shortcutTable->cellWidget(prevRow, prevCol))
        m_shortcutTable->removeCellWidget(prevRow, prevCol);
}
