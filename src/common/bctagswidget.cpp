/*
 * Keeps a list of tags and a row of chips in step, with an entry box that feeds them. A tag typed
 * in the box, picked from its list or passed to setTags goes through tagAdded, which filters it,
 * builds the chip, wires its signals and reports the new list. Removal and renaming start at a
 * chip's signal and update the lists here, while the other chip signals are passed on as signals
 * of this widget. The flags for new tags, menus, dragging and read-only state are stored because
 * each chip made later needs them.
 */
#include "common/bctagswidget.h"

#include "common/bcerrorsummary.h"
#include "common/bcflowlayout.h"
#include "common/bctagscombobox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// "|" joins the tags in tagString; a tag must not hold it.
QString withoutSeparator(QString tag)
{
    // Works on its own copy, so the caller's text stays as it is: "a|b" gives "ab".
    return tag.remove(QLatin1Char('|'));
}

} // namespace

BcTagsWidget::BcTagsWidget(bool allowNewTags, bool labelContextMenu, bool labelsDraggable, QWidget *parent)
    : QWidget(parent)
    , allowNewTags(allowNewTags)
    , labelContextMenu(labelContextMenu)
    , labelsDraggable(labelsDraggable)
{
    flowLayout = new BcFlowLayout(this, 0, 5, 5);
    entry = new BcTagsCombobox(this);
    entry->allowNewTags = allowNewTags;
    entry->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    entry->setEditable(true);
    entry->setDuplicatesEnabled(false);
    entry->setMaximumWidth(250);
    entryContainer = new QWidget(this);
    entryLayout = new QHBoxLayout(entryContainer);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(entry);
    flowLayout->addWidget(entryContainer);
    setMinimumWidth(120);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Typed tags and picked items take separate ways in. textActivated fires only on a choice by
    // the user, so setAvailableTags can change the current index without adding a tag.
    connect(entry, &BcTagsCombobox::tagAdded, this, &BcTagsWidget::tagAdded);
    connect(entry, &QComboBox::textActivated, this, &BcTagsWidget::tagSelected);
}

QString BcTagsWidget::tagString() const
{
    return tags.join(QLatin1Char('|'));
}

void BcTagsWidget::tagAdded(const QString &input)
{
    const QString tag = withoutSeparator(input);
    // Tags are unique and never empty. The check runs on the text without "|", so "a|b" is refused
    // when "ab" is already there.
    if (tag.isEmpty() || tags.contains(tag))
        return;
    // Known means that an item carries the tag as its data, not just as its text, in the same
    // case: "Red" does not match "red".
    const bool known = entry->findData(tag, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    if (!allowNewTags && !known)
        return;
    // The tag is stored as text and as data, since the lookup above reads the data.
    if (!known)
        entry->addItem(QIcon(), tag, tag);
    auto *label = new BcTagLabel(tag, BcTagLabel::Plain, labelContextMenu, labelsDraggable, false, this);
    label->readOnly = readOnly;
    label->computeSize();
    // Only removal, renaming and inversion are handled in this class. The other signals are
    // relayed, so users of the widget need not connect to single chips.
    connect(label, &BcTagLabel::tagRemoved, this, &BcTagsWidget::tagRemoved);
    connect(label, &BcTagLabel::tagRemovedFromProject, this, &BcTagsWidget::emitTagRemovedFromProject);
    connect(label, &BcTagLabel::tagRenamed, this, &BcTagsWidget::emitTagRenamed);
    connect(label, &BcTagLabel::tagInverted, this, &BcTagsWidget::tagInverted);
    connect(label, &BcTagLabel::tagColorAssigned, this, &BcTagsWidget::emitTagColorAssigned);
    connect(label, &BcTagLabel::tagSymbolAssigned, this, &BcTagsWidget::emitTagSymbolAssigned);
    connect(label, &BcTagLabel::saveStandardTag, this, &BcTagsWidget::emitSaveStandardTag);
    connect(label, &BcTagLabel::dragInProgress, this, &BcTagsWidget::emitDragInProgress);
    labels.append(label);
    tags.append(tag);
    // The entry box always stays last.
    flowLayout->removeWidget(entryContainer);
    flowLayout->addWidget(label);
    flowLayout->addWidget(entryContainer);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    label->show();
    updateGeometry();
    emit tagsChanged(tags);
}

// Takes the chip off the screen only. The caller must drop it from labels, and its tag from tags,
// or a dangling pointer stays behind.
void BcTagsWidget::removeLabel(BcTagLabel *label)
{
    flowLayout->removeWidget(label);
    label->hide();
    // The chip may be inside its own mouse handler (the click on its cross).
    label->deleteLater();
}

void BcTagsWidget::tagRemoved(const QString &tag)
{
    BcTagLabel *found = nullptr;
    // A keyed chip is found by its key, a plain one by its text. An unknown tag changes nothing
    // and sends no signal.
    for (BcTagLabel *label : std::as_const(labels)) {
        if ((label->type == BcTagLabel::Plain && label->text() == tag)
            || (label->type == BcTagLabel::Keyed && label->key == tag)) {
            found = label;
            break;
        }
    }
    if (!found)
        return;
    removeLabel(found);
    labels.removeOne(found);
    tags.removeOne(tag);
    emit tagsChanged(tags);
    updateGeometry();
}

void BcTagsWidget::emitTagRemovedFromProject(const QString &tag)
{
    emit tagRemovedFromProject(tag);
}

void BcTagsWidget::emitTagRenamed(const QString &oldName, const QString &newName)
{
    static const QRegularExpression unwanted(QStringLiteral("[^a-zA-Z0-9_\\d\\s]"));
    QString cleaned = newName;
    cleaned.remove(unwanted);
    // The expression lets white space through, so blanks go in a second step: "my tag!" becomes
    // "mytag". The cleaned name is the one checked for duplicates, shown and reported.
    cleaned.remove(QLatin1Char(' '));
    if (cleaned.isEmpty())
        return;
    if (tags.contains(cleaned)) {
        showWarningMessage(this, tr("The tag name '%1' is already used!").arg(cleaned), tr("Warning"));
        return;
    }
    // The chip to relabel is the sender of the signal, so a direct call of this slot changes the
    // list but no chip.
    if (auto *label = qobject_cast<BcTagLabel *>(sender())) {
        label->setText(cleaned);
        label->computeSize();
        label->update();
    }
    const int index = tags.indexOf(oldName);
    if (index >= 0)
        tags[index] = cleaned;
    emit tagRenamed(oldName, cleaned);
}

void BcTagsWidget::emitTagColorAssigned(const QString &tag, const QString &color)
{
    emit tagColorAssigned(tag, color);
}

void BcTagsWidget::emitTagSymbolAssigned(const QString &tag, const QString &symbol, const QString &color)
{
    emit tagSymbolAssigned(tag, symbol, color);
}

void BcTagsWidget::emitSaveStandardTag(const QString &tag, const QString &color)
{
    emit saveStandardTag(tag, color);
}

void BcTagsWidget::emitDragInProgress(bool v)
{
    emit dragInProgress(v);
}

void BcTagsWidget::tagSelected(const QString &text)
{
    const int current = entry->currentIndex();
    // Items from setAvailableTags have a text but no data. The first pick fills in the data,
    // without which tagAdded would refuse the tag when new tags are not allowed.
    if (current >= 0 && entry->itemData(current).toString().isEmpty())
        entry->setItemData(current, withoutSeparator(text));
    if (entry->lineEdit())
        entry->lineEdit()->clear();
    // Without a current item the tag is empty, and tagAdded drops it.
    tagAdded(current >= 0 ? entry->itemData(current).toString() : QString());
}

void BcTagsWidget::tagInverted(BcTagLabel::TagType, const QString &)
{
}

void BcTagsWidget::setTags(const QStringList &list)
{
    // An unchanged list keeps its chips and sends no tagsChanged.
    if (list == tags) {
        update();
        return;
    }
    for (BcTagLabel *label : std::as_const(labels))
        removeLabel(label);
    // Both lists must be empty before the loop below, because tagAdded skips tags that are still
    // listed. It also emits tagsChanged for each tag it accepts, so listeners see the list grow.
    tags.clear();
    labels.clear();
    for (const QString &tag : list)
        tagAdded(tag);
    if (entry->lineEdit())
        entry->lineEdit()->clear();
}

void BcTagsWidget::setAvailableTags(const QStringList &list)
{
    QStringList sorted = list;
    sorted.sort(Qt::CaseInsensitive);
    entry->clear();
    // setDuplicatesEnabled(false) limits only what the user enters. Items added by code need this
    // check of their own.
    for (const QString &tag : std::as_const(sorted))
        if (entry->findText(tag, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            entry->addItem(QIcon(), tag);
    // The first item added to an empty box becomes the current one; this leaves nothing
    // preselected.
    entry->setCurrentIndex(-1);
}

void BcTagsWidget::setReadOnly(bool flag)
{
    // Kept for chips that tagAdded makes later, which take the flag from here.
    readOnly = flag;
    for (BcTagLabel *label : std::as_const(labels)) {
        label->readOnly = flag;
        label->computeSize();
        label->update();
    }
    entry->setVisible(!flag);
    update();
}
