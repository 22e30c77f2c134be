/*
 * Keeps two parallel columns of rows, labels and value editors, for the definitions of one
 * property type, and asks for the parameters of new ones. Definitions flow in through
 * updateWidgets, which refreshes the defaults and rebuilds the rows if they no longer fit; single
 * values flow in through setPropertyValue. User actions flow out as signals: the rows' signals are
 * passed on by the prop slots, and the add dialog emits signalPropertyCreated. No definition is
 * changed here, so rows follow a change when updateWidgets is called after it.
 */
#include "panels/bccustompropswidgets.h"

#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "config/bcconfigcustomproperty.h"
#include "config/tscconfigobject.h"
#include "panels/bccustompropedit.h"
#include "panels/bccustomproplabel.h"
#include "project/bcobjectproject.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

QString variableNameProblem(const BcObjectProject &project, const QString &name)
{
    // The pattern below ends in "*" and so accepts an empty string; this test has to catch it
    // first, with its own message.
    if (name.isEmpty())
        return BcCustomPropsWidgets::tr("The variable name must not be empty!");
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_]*$"));
    if (!allowed.match(name).hasMatch())
        return BcCustomPropsWidgets::tr("Variable names may only contain letters, digits and _.");
    if (project.configuration() && project.configuration()->customProperty(name))
        return BcCustomPropsWidgets::tr("The variable name is already used in this project.\n"
                                        "Variable names must be unique.");
    return QString();
}

bool checkVariableName(const std::shared_ptr<BcObjectProject> &project, const QString &name)
{
    // Without a project the name is refused silently, since there are no definitions to compare it
    // with; a warning box appears just for a problem with the name itself.
    if (!project)
        return false;
    const QString problem = variableNameProblem(*project, name);
    if (problem.isEmpty())
        return true;
    BcMessageBox::ask(QMessageBox::Warning, BcCustomPropsWidgets::tr("Warning"), problem, QMessageBox::Ok, nullptr);
    return false;
}

namespace {

QWidget *customPropColumn()
{
    // Created without a parent, so it belongs to the caller until a layout adopts it. The zero
    // margins keep both columns starting at the same height.
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

BcCustomPropsWidgets::BcCustomPropsWidgets(const std::shared_ptr<BcObjectProject> &project,
                                           SkinVariablePropertyType propertyType)
    : m_project(project)
    , m_propertyType(propertyType)
    , m_labelsWidget(customPropColumn())
    , m_valuesWidget(customPropColumn())
{
    m_labelsWidget->setObjectName(QStringLiteral("customPropLabels"));
    m_valuesWidget->setObjectName(QStringLiteral("customPropValues"));
}

BcCustomPropsWidgets::~BcCustomPropsWidgets()
{
    // A column the host never adopted is still ours.
    if (m_labelsWidget && !m_labelsWidget->parent())
        delete m_labelsWidget.data();
    if (m_valuesWidget && !m_valuesWidget->parent())
        delete m_valuesWidget.data();
}

void BcCustomPropsWidgets::showAddPropertyDialog()
{
    const auto project = m_project.lock();
    if (!project)
        return;
    // The dialog lives on the stack and owns the widgets below. Four of them are also kept in
    // members while it runs, so that the propTypeChanged slot can reach them.
    QDialog dialog;
    dialog.setWindowTitle(tr("Add Custom Property"));
    auto *dialogLayout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(tr("Property Parameters"), &dialog);
    auto *grid = new QGridLayout(group);
    auto *description = new QLineEdit(group);
    description->setObjectName(QStringLiteral("description"));
    auto *name = new QLineEdit(group);
    name->setObjectName(QStringLiteral("variableName"));
    grid->addWidget(new QLabel(tr("Description:"), group), 0, 0);
    grid->addWidget(description, 0, 1);
    grid->addWidget(new QLabel(tr("Variable Name:"), group), 1, 0);
    grid->addWidget(name, 1, 1);

    m_dialogType = new QComboBox(group);
    m_dialogType->setObjectName(QStringLiteral("type"));
    // The type names come from a shared table that is filled on first need; this has to happen
    // before the loop asks it for names.
    if (EnumTable::SkinVariableType.isEmpty())
        initSkinVariableTypeTables();
    // Walks the enum values from text to boolean and stores each as item data, which is where
    // propTypeChanged and the code after the dialog read the type from.
    for (int type = SkinVariableTypeText; type <= SkinVariableTypeBoolean; ++type)
        m_dialogType->addItem(EnumTable::SkinVariableType.name(type), type);
    auto *typeRow = new QHBoxLayout;
    typeRow->addStretch();
    typeRow->addWidget(m_dialogType);
    grid->addWidget(new QLabel(tr("Type:"), group), 2, 0);
    grid->addLayout(typeRow, 2, 1);

    m_dialogText = new QLineEdit(group);
    m_dialogText->setObjectName(QStringLiteral("defaultText"));
    m_dialogNumber = new QDoubleSpinBox(group);
    m_dialogNumber->setObjectName(QStringLiteral("defaultNumber"));
    m_dialogNumber->setRange(CustomPropValue::minimum, CustomPropValue::maximum);
    m_dialogNumber->setDecimals(2);
    m_dialogNumber->setValue(0);
    m_dialogBoolean = new QComboBox(group);
    m_dialogBoolean->setObjectName(QStringLiteral("defaultBoolean"));
    // "false" comes first here, so it is the default value when the user leaves the list alone.
    CustomPropValue::fillBooleanBox(m_dialogBoolean, true);
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addStretch();
    defaultRow->addWidget(m_dialogText);
    defaultRow->addWidget(m_dialogNumber);
    defaultRow->addWidget(m_dialogBoolean);
    grid->addWidget(new QLabel(tr("Default Value:"), group), 3, 0);
    grid->addLayout(defaultRow, 3, 1);
    // Connected after the three editors exist, because propTypeChanged uses them without a null
    // test. The first type was selected while the list was being filled, before this connection,
    // so the direct call sets the initial visibility.
    connect(m_dialogType, &QComboBox::currentIndexChanged, this, &BcCustomPropsWidgets::propTypeChanged);
    propTypeChanged();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialogLayout->addWidget(group);
    dialogLayout->addWidget(buttons);
    // Makes the dialog follow its size hint, so it adapts when another default-value editor is
    // shown.
    dialogLayout->setSizeConstraint(QLayout::SetFixedSize);

    const int result = BcDialogRunner::current()->run(&dialog);
    // Type and default value are read while the dialog's widgets still exist, and before the
    // members are cleared. The number goes through numberText, so 3 is passed on as "3.00".
    const auto type = SkinVariableType(m_dialogType->currentData().toInt());
    QString defaultValue;
    if (type == SkinVariableTypeNumber)
        defaultValue = CustomPropValue::numberText(m_dialogNumber->value());
    else if (type == SkinVariableTypeBoolean)
        defaultValue = m_dialogBoolean->currentData().toString();
    else
        defaultValue = m_dialogText->text();
    // Cleared before the first return, for a cancelled dialog too: the widgets die with the dialog
    // at the end of this method, and propTypeChanged takes a null m_dialogType as the sign that no
    // dialog is running.
    m_dialogType = nullptr;
    m_dialogText = nullptr;
    m_dialogNumber = nullptr;
    m_dialogBoolean = nullptr;
    if (result != QDialog::Accepted)
        return;

    QString varName = name->text();
    // Spaces are dropped instead of refused: "my var" becomes "myvar". A name made of spaces alone
    // ends up empty and is refused by the check below, which ends the call without creating
    // anything.
    varName.remove(QLatin1Char(' '));
    // The dialog ran modally: the project may have gone meanwhile.
    if (!checkVariableName(m_project.lock(), varName))
        return;
    emit signalPropertyCreated(varName, type, description->text(), m_propertyType, defaultValue);
}

void BcCustomPropsWidgets::propTypeChanged()
{
    if (!m_dialogType)
        return;
    const int type = m_dialogType->currentData().toInt();
    // Exactly the editor of the chosen type is shown; the hidden ones keep their contents, so
    // switching back and forth loses no input.
    m_dialogText->setVisible(type == SkinVariableTypeText);
    m_dialogNumber->setVisible(type == SkinVariableTypeNumber);
    m_dialogBoolean->setVisible(type == SkinVariableTypeBoolean);
}

// Compares the rows with the definitions of this type, in order. With rows A and B, a third
// definition C fails the size test in the loop, and a missing B leaves row at 1 against a size of
// 2. Default values are not compared, because updateWidgets reloads them without a rebuild. The
// project must have a configuration.
bool BcCustomPropsWidgets::rowsMatch(const BcObjectProject &project) const
{
    int row = 0;
    for (const BcConfigCustomProperty *definition : project.configuration()->customProperties) {
        if (definition->propertyType() != m_propertyType)
            continue;
        if (row >= m_edits.size())
            return false;
        const BcCustomPropEdit *edit = m_edits.at(row++);
        if (edit->varName() != definition->variableName() || edit->description() != definition->description()
            || edit->type() != definition->type())
            return false;
    }
    return row == m_edits.size();
}

void BcCustomPropsWidgets::rebuildRows(const std::shared_ptr<BcObjectProject> &project)
{
    // The old rows leave the layout at once, so the new ones take their places, but are destroyed
    // later: a rebuild may be running inside a signal that one of these widgets sent, and deleting
    // it here would pull it from under its own code.
    for (QWidget *widget : std::as_const(m_edits)) {
        m_valuesWidget->layout()->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    for (QWidget *widget : std::as_const(m_labels)) {
        m_labelsWidget->layout()->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    // The lists must not keep pointers to widgets that are about to be destroyed.
    m_edits.clear();
    m_labels.clear();
    for (const BcConfigCustomProperty *definition : project->configuration()->customProperties) {
        if (definition->propertyType() != m_propertyType)
            continue;
        const QString varName = definition->variableName();
        auto *edit = new BcCustomPropEdit(project, varName, m_valuesWidget);
        connect(edit, &BcCustomPropEdit::valueEdited, this, &BcCustomPropsWidgets::propValueEdited);
        auto *label = new BcCustomPropLabel(project, varName, m_labelsWidget);
        connect(label, &BcCustomPropLabel::descriptionEdited, this, &BcCustomPropsWidgets::propDescriptionEdited);
        connect(label, &BcCustomPropLabel::defaultValueEdited, this, &BcCustomPropsWidgets::propDefaultValueEdited);
        connect(label, &BcCustomPropLabel::propDeleted, this, &BcCustomPropsWidgets::propDeleted);
        // The two columns stay aligned row by row. A hotspot-type row has no editor: its
        // empty editor takes the label's height instead.
        int height = edit->sizeHint().height();
        if (height <= 0) {
            height = label->sizeHint().height();
            edit->setFixedHeight(height);
        }
        // The label takes the editor's height; an editor hint of 24 makes the label 24 high as
        // well, whatever its own hint says.
        label->setFixedHeight(height);
        m_valuesWidget->layout()->addWidget(edit);
        m_labelsWidget->layout()->addWidget(label);
        m_edits << edit;
        m_labels << label;
    }
}

void BcCustomPropsWidgets::updateWidgets()
{
    const auto project = m_project.lock();
    if (!project || !project->configuration() || !m_labelsWidget || !m_valuesWidget)
        return;
    // Existing rows fall back to their defaults first; rows created by the rebuild load theirs in
    // the constructor. Values that differ from the default therefore have to be set through
    // setPropertyValue after this call, not before it.
    for (BcCustomPropEdit *edit : std::as_const(m_edits))
        edit->loadDefaultValue();
    if (!rowsMatch(*project))
        rebuildRows(project);
}

void BcCustomPropsWidgets::setPropertyValue(const QString &varName, const QString &value)
{
    for (BcCustomPropEdit *edit : std::as_const(m_edits)) {
        if (edit->varName() == varName) {
            // Goes in silently, as setValue reports nothing. A name without a row is ignored.
            edit->setValue(value);
            return;
        }
    }
}

void BcCustomPropsWidgets::propValueEdited(const QString &varName, const QString &newValue)
{
    // The editor keeps its old reference value until the host answers with setPropertyValue or
    // updateWidgets.
    emit signalPropertyValueEdited(varName, newValue);
}

void BcCustomPropsWidgets::propDescriptionEdited(const QString &varName, const QString &newDescription,
                                                 const QString &defaultValue)
{
    // The label keeps its old text until updateWidgets finds the descriptions different and
    // rebuilds the rows.
    emit signalPropertyDescriptionEdited(varName, newDescription, defaultValue);
}

void BcCustomPropsWidgets::propDefaultValueEdited(const QString &varName, const QString &description,
                                                  const QString &newDefaultValue)
{
    // A new default needs no rebuild: the next updateWidgets call loads it into the existing
    // editor.
    emit signalPropertyDefaultValueEdited(varName, description, newDefaultValue);
}

void BcCustomPropsWidgets::propDeleted(const QString &varName)
{
    // The row stays in place until updateWidgets finds its definition gone.
    emit signalPropertyDeleted(varName);
}
