/*
 * Shows eight user data texts and the custom property values in one form, and turns each confirmed
 * change into a controller call. The texts are table driven: userdataFields, the object names and
 * m_fields share one index, so building, loading and comparing are loops over it. updateValues
 * brings data from the project's configuration into the widgets with the flag updating set, and
 * slotUserdataEdited takes it back as a complete record, returning early while that flag is set.
 * Custom properties go another way, from signals of m_addButton and m_customProps through small
 * forwarding slots.
 */
#include "panels/userdatapropertieswidget.h"

#include "common/bcmarkdownhtmllineedit.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectuserdata.h"
#include "panels/bcaddcustompropbutton.h"
#include "panels/bccustompropswidgets.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One row per text of the user data, in the order of the record.
struct UserdataField
{
    const char *label;
    const char *caption; // null: a plain line edit
    const char *undoText;
    QString BcUserdata::*member;
};

// The index ties this table to userdataFieldNames, m_fields and the grid row, and the loops run to
// fieldCount, which is 8. A further text needs an entry at the same place in both arrays, a higher
// fieldCount and a shift of the fixed grid rows 8 to 11 in the constructor.
const UserdataField userdataFields[] = {
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Title:"), QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Title"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Title"), &BcUserdata::title},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Description:"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Description"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Description"), &BcUserdata::description},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Author:"), nullptr,
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Author"), &BcUserdata::author},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Date and Time:"), nullptr,
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Date and Time"), &BcUserdata::dateTime},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Copyright:"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Copyright"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Copyright"), &BcUserdata::copyright},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Source:"), QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Source"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Source"), &BcUserdata::source},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Information:"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Information"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Information"), &BcUserdata::information},
    {QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Comment:"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Comment"),
     QT_TRANSLATE_NOOP("UserdataPropertiesWidget", "Modify Comment"), &BcUserdata::comment},
};

// Object names the tests find the fields by.
const char *const userdataFieldNames[] = {"title", "description", "author", "dateTime",
                                  "copyright", "source", "information", "comment"};

} // namespace

UserdataPropertiesWidget::UserdataPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : PropsPanel(controller, parent)
{
    const BcObjectProjectSPtr project = this->project();
    auto *grid = new QGridLayout;
    for (int i = 0; i < fieldCount; ++i) {
        QWidget *field = nullptr;
        // The caption decides the kind of editor; author and date and time have none and get a
        // plain line edit. editingFinished is used instead of a signal per keystroke, so a line
        // edit reports on Return or when it loses the focus.
        if (userdataFields[i].caption) {
            auto *edit = new BcMarkdownHtmlLineEdit(tr(userdataFields[i].caption), false, QString(), false, this);
            connect(edit, &BcMarkdownHtmlLineEdit::editingFinished, this,
                    &UserdataPropertiesWidget::slotUserdataEdited);
            field = edit;
        } else {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::editingFinished, this, &UserdataPropertiesWidget::slotUserdataEdited);
            field = edit;
        }
        field->setObjectName(QLatin1String(userdataFieldNames[i]));
        m_fields[i] = field;
        grid->addWidget(new QLabel(tr(userdataFields[i].label), this), i, 0);
        grid->addWidget(field, i, 1, 1, 2);
    }
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setMinimumHeight(15);
    grid->addWidget(line, 8, 0, 1, 3);

    m_addButton = new BcAddCustomPropButton(project, SkinVariablePropertyUserdata, this);
    m_addButton->setObjectName(QStringLiteral("addCustomProperty"));
    grid->addWidget(new QLabel(tr("Custom Properties:"), this), 9, 0);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addButton);
    addRow->addStretch();
    grid->addLayout(addRow, 9, 1);

    m_customProps = new BcCustomPropsWidgets(project, SkinVariablePropertyUserdata);
    // The constructor got no parent, so this call makes the panel the owner. Labels and values are
    // separate widgets so that they line up with the grid columns of the fields above.
    m_customProps->setParent(this);
    grid->addWidget(m_customProps->labelsWidget(), 10, 0);
    grid->addWidget(m_customProps->valuesWidget(), 10, 1, 1, 2);
    grid->setRowStretch(11, 2);
    mainLayout->addLayout(grid);

    // A click leads to the dialog, while propertyFromSkinVariable already carries a complete
    // property. It shares its slot with signalPropertyCreated, so both ways of adding a property
    // end in the same controller call.
    connect(m_addButton, &BcAddCustomPropButton::clicked, this, &UserdataPropertiesWidget::slotAddCustomProperty);
    connect(m_addButton, &BcAddCustomPropButton::propertyFromSkinVariable, this,
            &UserdataPropertiesWidget::slotCustomPropertyCreated);
    connect(m_addButton, &BcAddCustomPropButton::beginUndoMacro, this, &UserdataPropertiesWidget::slotBeginUndoMacro);
    connect(m_addButton, &BcAddCustomPropButton::endUndoMacro, this, &UserdataPropertiesWidget::slotEndUndoMacro);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyCreated, this,
            &UserdataPropertiesWidget::slotCustomPropertyCreated);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyValueEdited, this,
            &UserdataPropertiesWidget::slotCustomPropertyValueEdited);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDeleted, this,
            &UserdataPropertiesWidget::slotCustomPropertyDeleted);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDescriptionEdited, this,
            &UserdataPropertiesWidget::slotCustomPropertyDescriptionEdited);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDefaultValueEdited, this,
            &UserdataPropertiesWidget::slotCustomPropertyDefaultValueEdited);

    // The first fill has to be asked for, and it needs all of m_fields to be set. Later reloads
    // come from userdataUpdated.
    updateValues();
    if (project)
        connect(project.get(), &BcObjectProject::userdataUpdated, this, &UserdataPropertiesWidget::updateValues);
}

// qobject_cast gives null for a plain QLineEdit, and since the constructor creates just these two
// kinds, the static_cast is then valid. field must lie between 0 and fieldCount - 1.
QString UserdataPropertiesWidget::fieldText(int field) const
{
    if (auto *edit = qobject_cast<BcMarkdownHtmlLineEdit *>(m_fields[field]))
        return edit->text();
    return static_cast<QLineEdit *>(m_fields[field])->text();
}

void UserdataPropertiesWidget::setFieldText(int field, const QString &text)
{
    if (auto *edit = qobject_cast<BcMarkdownHtmlLineEdit *>(m_fields[field]))
        edit->setText(text);
    else
        static_cast<QLineEdit *>(m_fields[field])->setText(text);
}

void UserdataPropertiesWidget::updateValues()
{
    // Set before any widget is touched: a new text, or disabling a field that has the focus, can
    // lead to editingFinished. Without the flag, slotUserdataEdited could run while the fields are
    // half filled and send that mixture as an edit.
    updating = true;
    const BcObjectProjectSPtr project = this->project();
    TscConfigObject *config = project ? project->configuration() : nullptr;
    if (config && config->userdata) {
        setEnabled(true);
        BcUserdata stored;
        stored.readFrom(*config);
        for (int i = 0; i < fieldCount; ++i)
            setFieldText(i, stored.*userdataFields[i].member);
        // The property widgets are refreshed before the values go in, and each value finds its
        // widget by variable name, not by position. Properties without a stored value get no
        // setPropertyValue call here.
        m_customProps->updateWidgets();
        if (config->userdata->customprops)
            for (const BcConfigCustomPropValue *value : std::as_const(config->userdata->customprops->values))
                m_customProps->setPropertyValue(value->variableName(), value->propValue());
    } else {
        setEnabled(false);
        for (int i = 0; i < fieldCount; ++i)
            setFieldText(i, QStringLiteral("-"));
    }
    updating = false;
}

void UserdataPropertiesWidget::slotUserdataEdited()
{
    const BcObjectProjectSPtr project = this->project();
    const BcObjectProjectControllerSPtr controller = this->controller();
    if (updating || !project || !controller || !project->configuration())
        return;
    BcUserdata stored;
    stored.readFrom(*project->configuration());
    // The position of the sender in m_fields is its table row. If nothing matches, as in a direct
    // call where sender() is null, the result is fieldCount, and the bounds test in the next line
    // keeps it from indexing past the table.
    const int senderField = int(std::find(m_fields.begin(), m_fields.end(), sender()) - m_fields.begin());
    // editingFinished can arrive with the text unchanged, for example on Return in an untouched
    // field. Such a signal ends here, even when another field differs from the stored record.
    if (senderField < fieldCount && fieldText(senderField) == stored.*userdataFields[senderField].member)
        return;
    auto *edited = new BcUserdata;
    QString undoText;
    for (int i = 0; i < fieldCount; ++i) {
        edited->*userdataFields[i].member = fieldText(i);
        // The last differing field names the undo step. If title and comment both differ, the text
        // set at index 0 is replaced at index 7 and the step is called Modify Comment.
        if (edited->*userdataFields[i].member != stored.*userdataFields[i].member)
            undoText = tr(userdataFields[i].undoText);
    }
    // An empty text means that no field differed; the record is still owned here and has to be
    // deleted.
    if (undoText.isEmpty()) {
        delete edited;
        return;
    }
    controller->slotModifyUserdata(edited, undoText);
}

void UserdataPropertiesWidget::slotAddCustomProperty()
{
    m_customProps->showAddPropertyDialog();
}

// Like the slots below, this one forwards to the controller and leaves the widgets alone. Without
// a controller the signal is dropped.
void UserdataPropertiesWidget::slotCustomPropertyCreated(const QString &varName, SkinVariableType varType,
                                                         const QString &description,
                                                         SkinVariablePropertyType propType,
                                                         const QString &defaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesAddProp(varName, varType, description, propType, defaultValue);
}

void UserdataPropertiesWidget::slotCustomPropertyValueEdited(const QString &varName, const QString &newValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesModifyUserdataCustomProp(varName, newValue);
}

void UserdataPropertiesWidget::slotCustomPropertyDeleted(const QString &varName)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesDeleteProp(varName);
}

// Description and default value go through one controller call that takes both texts. The last
// argument tells which was edited: true for the description here, false for the default value in
// the next slot.
void UserdataPropertiesWidget::slotCustomPropertyDescriptionEdited(const QString &varName,
                                                                   const QString &newDescription,
                                                                   const QString &defaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesModifyProp(varName, newDescription, defaultValue, true);
}

void UserdataPropertiesWidget::slotCustomPropertyDefaultValueEdited(const QString &varName,
                                                                    const QString &description,
                                                                    const QString &newDefaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesModifyProp(varName, description, newDefaultValue, false);
}

void UserdataPropertiesWidget::slotBeginUndoMacro(const QString &text)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotBeginUndoMacro(text);
}

// Closes the group that slotBeginUndoMacro opened, so the two signals have to arrive in pairs;
// nothing here counts them.
void UserdataPropertiesWidget::slotEndUndoMacro()
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotEndUndoMacro();
}
