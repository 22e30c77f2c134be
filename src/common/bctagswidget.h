#pragma once

#include "common/bctaglabel.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class BcFlowLayout;
class BcTagsCombobox;
class QHBoxLayout;

// Tags as chips that wrap like words, with an entry box after the last chip for new
// ones. A tag never holds "|", the separator of tagString, so setTags(tagString split
// at "|") gives back the same tags.
class BcTagsWidget : public QWidget
{
    Q_OBJECT

public:
    BcTagsWidget(bool allowNewTags, bool labelContextMenu, bool labelsDraggable, QWidget *parent);

    void setTags(const QStringList &list);
    void setAvailableTags(const QStringList &list);
    void setReadOnly(bool flag);
    // The tags joined with "|".
    QString tagString() const;

    QWidget *entryContainer;
    QHBoxLayout *entryLayout;
    BcTagsCombobox *entry;
    BcFlowLayout *flowLayout;
    QStringList tags;
    QList<BcTagLabel *> labels;
    bool allowNewTags;
    bool labelContextMenu;
    bool labelsDraggable;
    bool readOnly = false;

signals:
    void tagsChanged(const QStringList &tags);
    void tagRemovedFromProject(const QString &tag);
    void tagRenamed(const QString &oldName, const QString &newName);
    void tagColorAssigned(const QString &tag, const QString &color);
    void tagSymbolAssigned(const QString &tag, const QString &symbol, const QString &color);
    void saveStandardTag(const QString &tag, const QString &color);
    void dragInProgress(bool v);

public slots:
    void tagAdded(const QString &tag);
    void tagRemoved(const QString &tag);
    void emitTagRemovedFromProject(const QString &tag);
    void emitTagRenamed(const QString &oldName, const QString &newName);
    void emitTagColorAssigned(const QString &tag, const QString &color);
    void emitTagSymbolAssigned(const QString &tag, const QString &symbol, const QString &color);
    void emitSaveStandardTag(const QString &tag, const QString &color);
    void emitDragInProgress(bool v);
    void tagSelected(const QString &tag);

protected slots:
    // Subclasses that know inverted tags handle them; plain tags widgets do not.
    virtual void tagInverted(BcTagLabel::TagType type, const QString &tag);

private:
    void removeLabel(BcTagLabel *label);
};
