/*
 * Supplies the widgets and the binding wrapper from which media sections assemble their rows.
 * mediaFileRow wires up a file field and keeps the shared last folder current, but leaves its
 * missing-file icon hidden. A section decides when that icon shows, by wrapping the field's
 * binding with showingAlso and asking currentElementWarns in the step that runs afterwards. The
 * functions keep no state of their own.
 */
#include "skineditor/properties/skinmediarows.h"

#include "common/bcfilelabeledit.h"
#include "common/bcwarningicon.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/skinproperties.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>

namespace skinmediarows {

// Only showing is extended; reading the value and reporting edits pass straight to inner. The
// callbacks are captured by value, so they last as long as the binding does.
BcBoundWidget showingAlso(const BcBoundWidget &inner, const std::function<void()> &before,
                          const std::function<void()> &after)
{
    return BcBoundWidget(
        inner.widget(), [inner] { return inner.value(); },
        [inner, before, after](const QVariant &value) {
            // Calling an empty std::function throws, so the test lets a caller pass {} for a step
            // it does not need.
            if (before)
                before();
            inner.show(value);
            if (after)
                after();
        },
        [inner](QObject *receiver, const std::function<void()> &edited) { return inner.connectEdited(receiver, edited); });
}

MediaFileRow mediaFileRow(const QString &title, const QString &filter, QString &lastFolder, QWidget *editorWindow,
                          QWidget *parent)
{
    MediaFileRow result;
    result.row = new QWidget(parent);
    auto *box = new QHBoxLayout(result.row);
    box->setContentsMargins(0, 0, 0, 0);
    result.field = new BcFileLabelEdit(QString(), result.row);
    result.field->dialogCaption = title;
    result.field->fileFilter = filter;
    result.field->baseFolder = lastFolder;
    result.field->allowClear = true;
    result.field->absolutePath = true;
    result.field->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    result.field->openButton->setText(QString());
    result.missing = new BcWarningIcon(SkinProperties::tr("This file does not exist!"), QString(), result.row);
    result.missing->hide();
    box->addWidget(result.field);
    box->addWidget(result.field->openButton);
    box->addWidget(result.missing);
    box->addStretch();
    // The dialog starts in the folder last used by any row, and a file chosen moves it there.
    BcFileLabelEdit *field = result.field;
    // The address is kept, not a copy, so a folder chosen in one row is seen by every row given
    // the same string.
    QString *last = &lastFolder;
    // A button emits pressed before clicked, so the folder is up to date by the time the click is
    // handled.
    QObject::connect(field->openButton, &QPushButton::pressed, field, [field, last] { field->baseFolder = *last; });
    // The file dialog leaves the skin editor behind other windows.
    QPointer<QWidget> window(editorWindow);
    QObject::connect(result.field, &BcFileLabelEdit::editingFinished, result.row, [window, field, last] {
        const QString chosen = field->fullFilePath();
        // Only the folder has to exist, not the file: "/media/a.pdf" moves the folder to "/media"
        // if that is there, while a cleared field or a relative path leaves it alone.
        if (!chosen.isEmpty() && QFileInfo(chosen).isAbsolute() && QFileInfo(chosen).dir().exists())
            *last = QFileInfo(chosen).absolutePath();
        // The QPointer is null if no window was given or the window has since been destroyed.
        if (window)
            window->raise();
    });
    return result;
}

// Both widgets are reparented to the new row, which then owns them, so they may be created without
// a parent. The closing stretch takes up the spare width.
QWidget *mediaBoxed(QWidget *editor, QWidget *parent, QWidget *after)
{
    auto *row = new QWidget(parent);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    editor->setParent(row);
    box->addWidget(editor);
    if (after) {
        after->setParent(row);
        box->addWidget(after);
    }
    box->addStretch();
    return row;
}

// A property that find does not know leaves the object name unchanged.
void nameAfter(QWidget *editor, SkinPropertyIds::PropertiesElements property)
{
    if (const SkinElementProperty *row = SkinElementProperty::find(property))
        editor->setObjectName(QLatin1String(row->name));
}

// No model, no current element and no warning list for that element all give false.
bool currentElementWarns(const SkinModel2SPtr &model, int kind)
{
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const QList<int> *warnings = current ? model->elementWarnings.value(current.get()) : nullptr;
    return warnings && warnings->contains(kind);
}

} // namespace skinmediarows
