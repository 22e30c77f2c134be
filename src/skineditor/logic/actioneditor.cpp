/*
 * Edits one action of a skin element in a dialog: the stored texts become widget values, and
 * accept() composes them into texts again. A new category resets the editors through
 * cbActionChanged; applyLayout then hides the parameter rows, and applyTypeLayout shows those of
 * the type with a layout method chosen by its parameter form. Expert mode shows the two texts raw;
 * their line edits are also the buffer that accept() saves from, even while hidden. The stored
 * action is left alone: accept() builds a new one and sends it out with signalCommitAction.
 */
#include "skineditor/logic/actioneditor.h"

#include "common/bccategoriescombobox.h"
#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bclanguageselector.h"
#include "common/bcmultilineinputdialog.h"
#include "common/bcwarningicon.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "project/bcobjectproject.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementresizable.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/actionfiltereditor.h"
#include "skineditor/logic/actionstable.h"
#include "skineditor/model/skinmodel2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

// The source id for which the source variable row shows and accept() stores a variable name.
constexpr int actionEditorSourceVariableChanged = 19;
constexpr int actionEditorClonerTranslations = 2;
constexpr int actionEditorClonerViewStates = 5;
// Easing that a newly chosen category starts with, and that accept() stores when a type shows no
// transition and has no stored one to keep.
constexpr int actionEditorEaseOut = 3;
// One step below zero at two decimals. It is the minimum of the auto-rotate delay boxes, where it
// shows as "default", so that 0 stays a value the user can enter.
constexpr double actionEditorAutoRotateDefault = -0.01;

bool actionEditorIsSelfName(const QString &text)
{
    return text == QLatin1String("$self") || text == QLatin1String("$(self)") || text == QLatin1String("_self");
}

bool actionEditorIsParentName(const QString &text)
{
    return text == QLatin1String("$parent") || text == QLatin1String("$(parent)") || text == QLatin1String("_parent");
}

// The highest cloner above the element, or null.
SkinElementSPtr actionEditorOutermostCloner(const SkinElementSPtr &element)
{
    SkinElementSPtr found;
    // The walk starts at the parent, so a cloner does not count as lying in itself, and it goes on
    // to the root, overwriting the match. For cloner A holding cloner B holding the element, the
    // result is A.
    for (SkinElementSPtr e = element ? element->parent() : nullptr; e; e = e->parent())
        if (std::dynamic_pointer_cast<SkinElementCloner>(e))
            found = e;
    return found;
}

// The nearest hotspot template above the element, or null.
SkinElementSPtr actionEditorNearestHotspot(const SkinElementSPtr &element)
{
    for (SkinElementSPtr e = element ? element->parent() : nullptr; e; e = e->parent())
        if (std::dynamic_pointer_cast<SkinElementHotspot>(e))
            return e;
    return nullptr;
}

// Whether the element lies inside a cloner that fills its clones from the source.
bool actionEditorInClonerOf(const SkinElementSPtr &element, int source)
{
    for (SkinElementSPtr e = element ? element->parent() : nullptr; e; e = e->parent())
        if (const auto cloner = std::dynamic_pointer_cast<SkinElementCloner>(e))
            if (cloner->clonerSource == source)
                return true;
    return false;
}

QPushButton *actionEditorEditButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(QIcon(QStringLiteral(":/images/actions/edit.png")));
    // Push buttons in a dialog are auto-default otherwise, and Enter in a line edit could then
    // open this button's editor instead of pressing OK.
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

QDoubleSpinBox *actionEditorDoubleBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    // A new box ends at 99.99 and setValue clamps to the range, so a wide range is set until a
    // layout method narrows it for the type.
    box->setRange(-99999999.99, 99999999.99);
    return box;
}

QSpinBox *actionEditorIntBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(-9999999, 9999999);
    return box;
}

void actionEditorSetRange(QDoubleSpinBox *box, double minimum, double maximum, int decimals)
{
    // The decimals go first because setRange rounds the bounds to the decimals the box has at that
    // moment.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
}

void actionEditorFillChoices(QComboBox *box, const QList<ActionChoice> &choices)
{
    // Clearing and refilling change the current index. Without the blocker cbValue1ItemSelected
    // would run on a half-filled list. Afterwards the first choice is the selected one.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const ActionChoice &choice : choices)
        box->addItem(choice.text, choice.data);
}

} // namespace

// Tells listeners when the edit really appears or disappears, including through a parent.
// buildWidgets uses this to let the edit button beside it follow.
void ExpertModeLineEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    emit wasSetVisible();
}

void ExpertModeLineEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    emit wasSetInvisible();
}

// The order matters: build the widgets, fill the fixed lists, connect the slots, lay out the first
// category, and only then load the stored action. A row without a stored action keeps the defaults
// that cbActionChanged has set.
ActionEditor::ActionEditor(int row, ActionsTable *table, QWidget *raiseWindow)
    : QDialog(table)
    , m_row(row)
    , m_table(table)
    , m_raiseWindow(raiseWindow)
{
    setWindowTitle(tr("Action Settings"));
    // Without a table the model and element stay empty, storedAction() returns null, and the lists
    // taken from the table are not filled.
    if (table) {
        m_model = table->skinModel();
        m_element = table->element();
    }
    buildWidgets();

    for (const ActionSourceEntry &source : actionSources())
        cbSource->addItem(source.name, source.id, source.category);
    if (m_table)
        cbSourceVariable->addItems(m_table->targetIds().variableNames);
    for (const ActionCategory &category : actionCategories())
        cbAction->addItem(category.text, category.id);
    for (int id = 0; id <= 5; ++id)
        cbEasing->addItem(EnumTable::TimingFunction.name(id), id);

    setFilterIcon();
    // Connected after the lists are filled, because filling an empty combo box selects its first
    // entry and would run these slots too early.
    connect(cbAction, &QComboBox::currentIndexChanged, this, &ActionEditor::cbActionChanged);
    connect(cbSource, &QComboBox::currentIndexChanged, this, &ActionEditor::cbSourceChanged);
    connect(cbType, &QComboBox::currentIndexChanged, this, &ActionEditor::slotTypeChanged);
    connect(cbValue1, &QComboBox::currentIndexChanged, this, &ActionEditor::cbValue1ItemSelected);
    connect(cbValue2, &QComboBox::currentIndexChanged, this, &ActionEditor::cbValue2ItemSelected);
    connect(chbValue4, &QCheckBox::stateChanged, this, &ActionEditor::chbValue4StateChanged);
    connect(dsbValue1, &QDoubleSpinBox::valueChanged, this, &ActionEditor::dsbValue1ValueChanged);
    connect(dsbValue1b, &QDoubleSpinBox::valueChanged, this, &ActionEditor::dsbValue1bValueChanged);
    connect(cbVariableName, &QComboBox::currentIndexChanged, this, &ActionEditor::slotVariableNameChanged);
    connect(cbTarget, &QComboBox::currentIndexChanged, this, &ActionEditor::slotTargetChanged);
    connect(cbTarget, &QComboBox::editTextChanged, this, &ActionEditor::slotTargetChanged);
    connect(targetWarning, &BcWarningIcon::fixMe, this, &ActionEditor::slotFixTarget);
    connect(chbExpertMode, &QCheckBox::stateChanged, this, &ActionEditor::expertModeToggled);

    // The first category was selected before the connections existed, so its layout and defaults
    // are set by hand here. loadAction relies on them for every field it does not overwrite.
    cbActionChanged();
    if (storedAction())
        loadAction();
    cbSourceChanged();
    resetLocalActionFilter();
}

// Runs the editor for one row and returns when it is closed. The table is the context of the
// connection, so commit is not called once the table is gone. accept() emits the signal before it
// closes the dialog, so commit has run by the time run() returns.
void ActionEditor::runForRow(ActionsTable *table, int row,
                             const std::function<void(const SkinElementActionSPtr &)> &commit)
{
    auto *editor = new ActionEditor(row, table, table->host());
    QObject::connect(editor, &ActionEditor::signalCommitAction, table, commit);
    BcDialogRunner::current()->run(editor);
    // The table is the editor's parent and would keep it until its own end, so each run deletes
    // its editor here.
    delete editor;
}

// Removes the highlight that slotTargetChanged put on the target element, whether the dialog was
// accepted or cancelled.
ActionEditor::~ActionEditor()
{
    if (const auto skin = model())
        skin->setHighlightedElement(nullptr);
}

// Null once the model is gone, so callers must check the result and hold it while they use it.
std::shared_ptr<SkinModel2> ActionEditor::model() const
{
    return m_model.lock();
}

// Null means a new action: the row lies outside the element's list, or there is no element. The
// list is looked up on each call, so the result follows changes made to it.
SkinElementActionSPtr ActionEditor::storedAction() const
{
    if (!m_element || m_row < 0 || m_row >= m_element->actions.size())
        return nullptr;
    return m_element->actions.at(m_row);
}

// Builds each editor once; the layouts only show, hide and adjust them. The grid row numbers
// matter beyond this method, as applyLayout hides rows 3 to 17 by number: a row added or moved
// here needs that range checked. Rows 0 to 2 and 18 stay outside it.
void ActionEditor::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    // Makes the dialog follow its size hint, so it grows and shrinks as rows are shown and hidden.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = new QGroupBox(tr("Action"), this);
    outer->addWidget(group);
    m_grid = new QGridLayout(group);
    QWidget *g = group;

    // Puts a row's editors side by side in one container in column 1, with the label in column 0.
    // The container is recorded so that updateRowContainers can hide it when it has nothing to
    // show. Adding an editor to the line makes it a direct child of the container, which the
    // searches for children depend on.
    const auto rowLine = [this, g](int row, QLabel *label) {
        auto *container = new QWidget(g);
        auto *line = new QHBoxLayout(container);
        line->setContentsMargins(0, 0, 0, 0);
        if (label)
            m_grid->addWidget(label, row, 0);
        m_grid->addWidget(container, row, 1);
        m_rowContainers.append(container);
        return line;
    };

    cbSource = new BcCategoriesComboBox(g);
    m_grid->addWidget(new QLabel(tr("Source:"), g), 0, 0);
    m_grid->addWidget(cbSource, 0, 1);
    cbSourceVariable = new QComboBox(g);
    auto *lblSourceVariable = new QLabel(tr("Variable:"), g);
    // Labels without a member are found again by this name with findChild, and the result is used
    // unchecked, so the name must match in both places.
    lblSourceVariable->setObjectName(QStringLiteral("lblSourceVariable"));
    m_grid->addWidget(lblSourceVariable, 1, 0);
    m_grid->addWidget(cbSourceVariable, 1, 1);
    cbAction = new QComboBox(g);
    m_grid->addWidget(new QLabel(tr("Action:"), g), 2, 0);
    m_grid->addWidget(cbAction, 2, 1);
    cbType = new QComboBox(g);
    auto *lblType = new QLabel(tr("Type:"), g);
    lblType->setObjectName(QStringLiteral("lblType"));
    m_grid->addWidget(lblType, 3, 0);
    m_grid->addWidget(cbType, 3, 1);
    cbVariableName = new QComboBox(g);
    auto *lblVariableName = new QLabel(tr("Variable Name:"), g);
    lblVariableName->setObjectName(QStringLiteral("lblVariableName"));
    m_grid->addWidget(lblVariableName, 4, 0);
    m_grid->addWidget(cbVariableName, 4, 1);

    lblValue1 = new QLabel(g);
    QHBoxLayout *line = rowLine(5, lblValue1);
    leValue1 = new QLineEdit(g);
    btnValue1 = actionEditorEditButton(g);
    lblValue1a = new QLabel(g);
    sbValue1 = actionEditorIntBox(g);
    dsbValue1 = actionEditorDoubleBox(g);
    lblValue1b = new QLabel(g);
    sbValue1b = actionEditorIntBox(g);
    dsbValue1b = actionEditorDoubleBox(g);
    cbValue1 = new QComboBox(g);
    languageSelector = new BcLanguageSelector(g, false);
    for (QWidget *w : std::initializer_list<QWidget *>{leValue1, btnValue1, lblValue1a, sbValue1, dsbValue1, lblValue1b,
                                                       sbValue1b, dsbValue1b, cbValue1, languageSelector})
        line->addWidget(w);

    lblValue2 = new QLabel(g);
    line = rowLine(6, lblValue2);
    leValue2 = new QLineEdit(g);
    lblValue2a = new QLabel(g);
    dsbValue2 = actionEditorDoubleBox(g);
    sbValue2 = actionEditorIntBox(g);
    // Created without a parent; adding the button to the line below gives it one, and with it an
    // owner.
    colorValue2 = new BcColorButton();
    colorValue2->setShowAlpha(true);
    lblValue2b = new QLabel(g);
    dsbValue2b = actionEditorDoubleBox(g);
    sbValue2b = actionEditorIntBox(g);
    colorValue2b = new BcColorButton();
    colorValue2b->setShowAlpha(true);
    cbValue2 = new QComboBox(g);
    for (QWidget *w : std::initializer_list<QWidget *>{leValue2, lblValue2a, dsbValue2, sbValue2, colorValue2, lblValue2b,
                                                       dsbValue2b, sbValue2b, colorValue2b, cbValue2})
        line->addWidget(w);

    lblValue3 = new QLabel(g);
    line = rowLine(7, lblValue3);
    leValue3 = new QLineEdit(g);
    dsbValue3 = actionEditorDoubleBox(g);
    sbValue3 = actionEditorIntBox(g);
    cbValue3 = new QComboBox(g);
    for (QWidget *w : std::initializer_list<QWidget *>{leValue3, dsbValue3, sbValue3, cbValue3})
        line->addWidget(w);

    lblValue4 = new QLabel(g);
    line = rowLine(8, lblValue4);
    dsbValue4 = actionEditorDoubleBox(g);
    sbValue4 = actionEditorIntBox(g);
    cbValue4 = new QComboBox(g);
    chbValue4 = new QCheckBox(g);
    for (QWidget *w : std::initializer_list<QWidget *>{dsbValue4, sbValue4, cbValue4, chbValue4})
        line->addWidget(w);

    lblValue5 = new QLabel(g);
    line = rowLine(9, lblValue5);
    dsbValue5 = actionEditorDoubleBox(g);
    sbValue5 = actionEditorIntBox(g);
    cbValue5 = new QComboBox(g);
    for (QWidget *w : std::initializer_list<QWidget *>{dsbValue5, sbValue5, cbValue5})
        line->addWidget(w);

    lblValue6 = new QLabel(g);
    line = rowLine(10, lblValue6);
    cbValue6 = new QComboBox(g);
    line->addWidget(cbValue6);

    lblExpert1 = new QLabel(g);
    line = rowLine(11, lblExpert1);
    leExpert1 = new ExpertModeLineEdit(g);
    btnExpert1 = actionEditorEditButton(g);
    line->addWidget(leExpert1);
    line->addWidget(btnExpert1);
    lblExpert2 = new QLabel(g);
    line = rowLine(12, lblExpert2);
    leExpert2 = new ExpertModeLineEdit(g);
    btnExpert2 = actionEditorEditButton(g);
    line->addWidget(leExpert2);
    line->addWidget(btnExpert2);
    // The layouts show just the line edit, and its button follows. The show event arrives once the
    // container is visible too, so the button appears after updateRowContainers has shown the row.
    connect(leExpert1, &ExpertModeLineEdit::wasSetVisible, btnExpert1, &QWidget::show);
    connect(leExpert1, &ExpertModeLineEdit::wasSetInvisible, btnExpert1, &QWidget::hide);
    connect(leExpert2, &ExpertModeLineEdit::wasSetVisible, btnExpert2, &QWidget::show);
    connect(leExpert2, &ExpertModeLineEdit::wasSetInvisible, btnExpert2, &QWidget::hide);

    const auto secondsBox = [g]() {
        auto *box = new QDoubleSpinBox(g);
        box->setRange(0, 10);
        // Three decimals make the smallest step 0.001 seconds, which is one millisecond, the unit
        // that actions store.
        box->setDecimals(3);
        box->setSingleStep(1);
        box->setSuffix(tr(" sec"));
        return box;
    };
    dsbDuration = secondsBox();
    auto *lblDuration = new QLabel(tr("Transition Duration:"), g);
    lblDuration->setObjectName(QStringLiteral("lblDuration"));
    m_grid->addWidget(lblDuration, 13, 0);
    m_grid->addWidget(dsbDuration, 13, 1);
    cbEasing = new QComboBox(g);
    auto *lblEasing = new QLabel(tr("Easing Function:"), g);
    lblEasing->setObjectName(QStringLiteral("lblEasing"));
    m_grid->addWidget(lblEasing, 14, 0);
    m_grid->addWidget(cbEasing, 14, 1);
    dsbDelay = secondsBox();
    auto *lblDelay = new QLabel(tr("Delay:"), g);
    lblDelay->setObjectName(QStringLiteral("lblDelay"));
    m_grid->addWidget(lblDelay, 15, 0);
    m_grid->addWidget(dsbDelay, 15, 1);

    lblTarget = new QLabel(g);
    line = rowLine(16, lblTarget);
    cbTarget = new QComboBox(g);
    cbTarget->setEditable(true);
    // Text typed and confirmed with Enter stays the target without being added to the list of ids.
    cbTarget->setInsertPolicy(QComboBox::NoInsert);
    targetWarning = new BcWarningIcon(QString(), QString(), g);
    targetWarning->setPixmap(QIcon(QStringLiteral(":/images/warning.png")).pixmap(16, 16));
    line->addWidget(cbTarget, 2);
    line->addWidget(targetWarning);

    cbParameter = new QComboBox(g);
    auto *lblParameter = new QLabel(tr("Parameter:"), g);
    lblParameter->setObjectName(QStringLiteral("lblParameter"));
    m_grid->addWidget(lblParameter, 17, 0);
    m_grid->addWidget(cbParameter, 17, 1);
    chbExpertMode = new QCheckBox(tr("Expert mode"), g);
    m_grid->addWidget(chbExpertMode, 18, 1);
    m_grid->setRowStretch(19, 1);
    m_grid->setColumnStretch(1, 2);

    for (QComboBox *box : {cbValue3, cbValue4, cbValue5, cbValue6, cbTarget, cbParameter})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);

    auto *bottom = new QHBoxLayout();
    btnFilter = new QPushButton(this);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setToolTip(tr("Action Filter"));
    btnFilter->setDefault(false);
    btnFilter->setAutoDefault(false);
    bottom->addWidget(btnFilter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    outer->addLayout(bottom);

    // OK runs the override, which may keep the dialog open; Cancel goes straight to the base
    // class.
    connect(buttons, &QDialogButtonBox::accepted, this, &ActionEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnFilter, &QPushButton::clicked, this, &ActionEditor::openFilterEditor);
    connect(btnValue1, &QPushButton::clicked, this, &ActionEditor::openValue1Editor);
    connect(btnExpert1, &QPushButton::clicked, this, &ActionEditor::openExpertModeValue1Editor);
    connect(btnExpert2, &QPushButton::clicked, this, &ActionEditor::openExpertModeValue2Editor);
}

int ActionEditor::currentCategory() const
{
    return cbAction->currentIndex() < 0 ? -1 : cbAction->currentData().toInt();
}

// A category with an empty type list is itself a type, and its id serves as the type id. An id
// that is not in the category table gives false too, which lets the extra entry loadAction adds
// for an unoffered type work the same way.
bool ActionEditor::categoryHasTypes(int category) const
{
    for (const ActionCategory &c : actionCategories())
        if (c.id == category)
            return !c.types.isEmpty();
    return false;
}

// Returns the category id for a category without types, else the data of the chosen type. With
// nothing chosen it returns 0. The type is read from item data and not from the index, because
// separators also take up indexes.
int ActionEditor::currentType() const
{
    const int category = currentCategory();
    if (category < 0)
        return 0;
    if (!categoryHasTypes(category))
        return category;
    return cbType->currentIndex() < 0 ? 0 : cbType->currentData().toInt();
}

// The editors for single values give way to the raw texts, so they show only outside expert mode,
// whatever the caller asks for.
void ActionEditor::setSimpleVisible(QWidget *widget, bool visible)
{
    widget->setVisible(visible && !expertMode);
}

// An empty label means that the type has no such text to edit, and its line stays hidden even in
// expert mode. The text in the line edit is kept.
void ActionEditor::setExpertLines(const QString &label1, const QString &label2)
{
    lblExpert1->setText(label1);
    lblExpert2->setText(label2);
    lblExpert1->setVisible(expertMode && !label1.isEmpty());
    leExpert1->setVisible(expertMode && !label1.isEmpty());
    lblExpert2->setVisible(expertMode && !label2.isEmpty());
    leExpert2->setVisible(expertMode && !label2.isEmpty());
}

void ActionEditor::updateRowContainers()
{
    // A parameter row shows when one of its editors does.
    for (QWidget *container : std::as_const(m_rowContainers)) {
        bool any = false;
        // isHidden() tells whether the child itself was hidden. isVisible() would be false for
        // every child of a hidden container, so such a row could not come back.
        for (QWidget *child : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            any = any || !child->isHidden();
        container->setVisible(any);
    }
}

// Fills cbType for the category and selects its first entry. The signals are blocked because
// slotTypeChanged would start another layout from inside applyLayout, which calls this.
void ActionEditor::refillTypes(int category)
{
    const QSignalBlocker blocker(cbType);
    cbType->clear();
    for (const ActionCategory &c : actionCategories()) {
        if (c.id != category)
            continue;
        for (int type : c.types) {
            if (type == ActionTypeSeparator)
                cbType->insertSeparator(cbType->count());
            else
                cbType->addItem(actionTypeDisplayName(type), type);
        }
    }
    cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
}

// Replaces the list but keeps the text in the edit field, even if the new list lacks it, since a
// target may be typed freely. Blocked signals mean that slotTargetChanged does not run here.
void ActionEditor::refillTargets(const QStringList &ids)
{
    const QString text = cbTarget->currentText();
    const QSignalBlocker blocker(cbTarget);
    cbTarget->clear();
    cbTarget->addItems(ids);
    cbTarget->setCurrentIndex(-1);
    cbTarget->setEditText(text);
}

// Fills the list by media type. Unlike refillTargets, it keeps the current text only if the new
// list contains it and clears it otherwise.
void ActionEditor::refillMediaTargets(int type)
{
    if (!m_table)
        return;
    const QString kept = cbTarget->currentText();
    QStringList ids;
    if (type == ActionTypeVisibilityMedia) {
        // The table keeps no media-visibility list: such targets are typed.
    } else {
        ids = m_table->targetIds().mediaIds;
        if (type != ActionTypeActivateMedia)
            ids += m_table->targetIds().videoServiceIds;
        // The name "_main" is offered for pause and stop alone. If it was chosen there and the
        // type changes to another one, the lookup below fails and the target is emptied.
        if (type != ActionTypePauseMedia && type != ActionTypeStopMedia)
            ids.removeAll(QStringLiteral("_main"));
    }
    {
        const QSignalBlocker blocker(cbTarget);
        cbTarget->clear();
        cbTarget->addItems(ids);
        const int index = cbTarget->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
        cbTarget->setCurrentIndex(index);
        if (index < 0)
            cbTarget->setEditText(QString());
    }
    // The changes above were made with signals blocked, so the highlight and the warning are
    // brought up to date by one direct call.
    slotTargetChanged();
}

// Starts each layout from a blank state: hides the parameter rows, resets what the types share,
// refills the lists if the category changed, and leaves the rest to applyTypeLayout. typeChanged
// says that another type was chosen, so its choices and initial numbers have to be set again.
void ActionEditor::applyLayout(bool typeChanged)
{
    // The search also finds widgets nested in the row containers. They are not in the grid
    // themselves, so their row stays -1 and this loop skips them; the next loop hides them.
    for (QWidget *w : m_grid->parentWidget()->findChildren<QWidget *>()) {
        const int index = m_grid->indexOf(w);
        int row = -1;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        if (index >= 0)
            m_grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        if (row >= 3 && row <= 17)
            w->hide();
    }
    for (QWidget *container : std::as_const(m_rowContainers))
        for (QWidget *child : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->hide();
    lblExpert1->clear();
    lblExpert2->clear();
    lblTarget->clear();
    // The number boxes serve many types. A step, suffix or special text left by the last type
    // would show up in the next one, such as the "default" text of the auto-rotate boxes.
    for (QDoubleSpinBox *box : {dsbValue1, dsbValue1b, dsbValue2, dsbValue2b, dsbValue3, dsbValue4, dsbValue5})
        box->setSingleStep(1);
    dsbValue1->setSuffix(QString());
    for (QDoubleSpinBox *box : {dsbValue2, dsbValue3}) {
        box->setSuffix(QString());
        box->setSpecialValueText(QString());
    }
    for (QSpinBox *box : {sbValue1, sbValue1b, sbValue2, sbValue2b})
        box->setSuffix(QString());
    dsbValue1b->setSuffix(QString());
    // layoutRelativeCoordinates may have disabled these two, and layoutMargin uses the first of
    // them.
    sbValue2->setEnabled(true);
    sbValue2b->setEnabled(true);
    cbValue1->setEditable(false);
    cbValue2->setEditable(false);
    chbExpertMode->show();
    cbSourceChanged();

    const int category = currentCategory();
    // Compared before lastCategory is updated below. On a pass for the same category, such as an
    // expert mode switch, the type list and the element list stay as they are.
    const bool changed = category != lastCategory;
    if (categoryHasTypes(category)) {
        findChild<QLabel *>(QStringLiteral("lblType"))->show();
        cbType->show();
        if (changed)
            refillTypes(category);
    }
    // Element lists are filled once per category; the types of one category share them.
    if (changed && m_table) {
        // cbType is refilled by now, so currentType() gives the first type of the new category.
        // Media and sound lists depend on the type and are filled in applyTarget instead.
        switch (layoutOf(currentType()).target) {
        case SkinActionTarget::Element:
            refillTargets(m_table->targetIds().elementIds);
            break;
        case SkinActionTarget::ValueTarget:
            refillTargets(m_table->targetIds().valueTargetIds);
            leValue1->clear();
            break;
        default:
            break;
        }
    }
    lastCategory = category;
    applyTypeLayout(changed || typeChanged);
}

// A type without a table row counts as having no parameters.
SkinActionParameters ActionEditor::formOf(int type)
{
    const SkinActionTypeRow *row = skinActionTypeRow(type);
    return row ? row->parameters : SkinActionParameters::None;
}

// Types without an editor entry share one static empty layout, so callers need no null check and
// the returned reference stays valid.
const SkinActionEditorLayout &ActionEditor::layoutOf(int type)
{
    static const SkinActionEditorLayout none;
    const SkinActionTypeRow *row = skinActionTypeRow(type);
    return row && row->editor ? *row->editor : none;
}

// Every parameter form has its arrangement; a form added without one is a warning of the
// switch.
ActionEditor::FormLayout ActionEditor::formLayout(SkinActionParameters form)
{
    using P = SkinActionParameters;
    // Forms that differ only in bounds, decimals or labels share a method, because it takes those
    // from the table entry. Number4, Number2 and Volume all use layoutNumber for that reason.
    switch (form) {
    case P::None:
        return &ActionEditor::layoutNoParameters;
    case P::Number4:
    case P::Number2:
    case P::Volume:
        return &ActionEditor::layoutNumber;
    case P::Speed:
        return &ActionEditor::layoutSpeed;
    case P::Integer:
        return &ActionEditor::layoutInteger;
    case P::ViewState:
        return &ActionEditor::layoutViewState;
    case P::ViewMode:
    case P::MediaChoice:
        return &ActionEditor::layoutChoice;
    case P::PolygonMode:
        return &ActionEditor::layoutPolygonMode;
    case P::PolygonColor:
        return &ActionEditor::layoutPolygonColor;
    case P::Language:
        return &ActionEditor::layoutLanguage;
    case P::Margin:
        return &ActionEditor::layoutMargin;
    case P::AutoRotate:
        return &ActionEditor::layoutAutoRotate;
    case P::View:
        return &ActionEditor::layoutView;
    case P::ViewWithSpeed:
        return &ActionEditor::layoutViewWithSpeed;
    case P::Url:
        return &ActionEditor::layoutUrl;
    case P::Coordinates:
        return &ActionEditor::layoutCoordinates;
    case P::RelativeCoordinates:
        return &ActionEditor::layoutRelativeCoordinates;
    case P::Scale:
        return &ActionEditor::layoutScale;
    case P::ValueParameter:
        return &ActionEditor::layoutValueParameter;
    case P::Variable:
        return &ActionEditor::layoutVariable;
    }
    return &ActionEditor::layoutNoParameters;
}

// Shows the rows of the current type. The layout methods fill the two expert labels in step, and
// these decide at the end which raw lines appear. Callers other than applyLayout must make sure
// that the rows were hidden and reset before.
void ActionEditor::applyTypeLayout(bool typeChanged)
{
    const int type = currentType();
    TypeLayout step{type, typeChanged, layoutOf(type), {}, {}};
    bool expertCheck = false;
    if (m_unofferedType >= 0 && type == m_unofferedType) {
        // A type this dialog does not offer: its stored texts are edited as they are.
        showTarget();
        step.expert1 = tr("Value:");
        step.expert2 = tr("Value 2:");
    } else {
        const SkinActionParameters form = formOf(type);
        // The target comes before the form because layoutCoordinates and layoutValueParameter read
        // cbTarget to choose units and parameters.
        applyTarget(step);
        (this->*formLayout(form))(step);
        expertCheck = form != SkinActionParameters::None && step.layout.expertMode;
        // A timed type shows duration, easing and delay. A fade shows just the duration when it is
        // newly chosen, and the other two as well on a later pass with the type unchanged, which
        // loadAction uses for a stored fade.
        if (step.layout.transition != SkinActionTransition::None)
            showTransition(step.layout.transition == SkinActionTransition::Timed || !typeChanged);
        if (step.layout.dropsStoredTexts) {
            leExpert1->clear();
            leExpert2->clear();
        }
    }
    // A hidden check box would leave texts shown raw without a way back.
    chbExpertMode->setVisible(expertCheck || (expertMode && m_unofferedType != type));
    setExpertLines(step.expert1, step.expert2);
    // applyLayout hid the icon together with the other children of its row. The tooltip and the
    // "warn" property still hold the result of the last target check, so the icon can return
    // without a new check.
    if (!cbTarget->isHidden())
        targetWarning->setVisible(!targetWarning->toolTip().isEmpty() && targetWarning->property("warn").toBool());
    updateRowContainers();
}

void ActionEditor::showSimple(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        setSimpleVisible(w);
}

void ActionEditor::showTarget()
{
    lblTarget->setText(tr("Target:"));
    lblTarget->show();
    cbTarget->show();
}

// Shows the target row and, for media and sounds, refills its list when the type changed. On other
// passes the list and the text stay as they are.
void ActionEditor::applyTarget(const TypeLayout &step)
{
    switch (step.layout.target) {
    case SkinActionTarget::None:
        return;
    case SkinActionTarget::Element:
    case SkinActionTarget::ValueTarget:
        // Their lists are filled when the category is chosen.
        showTarget();
        return;
    case SkinActionTarget::Media:
        showTarget();
        if (step.typeChanged)
            refillMediaTargets(step.type);
        return;
    case SkinActionTarget::Sound:
        showTarget();
        if (step.typeChanged && m_table) {
            // Works on a copy, so "_all" does not get into the table's own list. It goes to index
            // 3, or to the end of a shorter list: with two sounds it becomes the third entry.
            QStringList ids = m_table->targetIds().soundIds;
            // A type that sets no level may reach every sound at once.
            if (!step.layout.numbers[0].label)
                ids.insert(std::min<qsizetype>(3, ids.size()), QStringLiteral("_all"));
            refillTargets(ids);
        }
        return;
    }
}

// Easing and delay can stay hidden while the duration shows. accept() still saves their widgets'
// values in that case.
void ActionEditor::showTransition(bool all)
{
    findChild<QLabel *>(QStringLiteral("lblDuration"))->show();
    dsbDuration->show();
    findChild<QLabel *>(QStringLiteral("lblEasing"))->setVisible(all);
    cbEasing->setVisible(all);
    findChild<QLabel *>(QStringLiteral("lblDelay"))->setVisible(all);
    dsbDelay->setVisible(all);
}

// The table holds untranslated text, which is translated here when it is needed. A null pointer
// stands for no text.
QString ActionEditor::editorText(const char *text)
{
    return text ? tr(text) : QString();
}

// Falls back to the label of the first number when the type names no label for its raw text.
QString ActionEditor::expertLabelOf(const TypeLayout &step)
{
    return editorText(step.layout.expertLabel ? step.layout.expertLabel : step.layout.numbers[0].label);
}

// Sets the range before the value, as setValue clamps to it. An initial value of NaN means that
// the type has none, and the box keeps its number, clamped to the new range.
void ActionEditor::applyNumber(QDoubleSpinBox *box, const SkinActionEditorNumber &number, bool typeChanged)
{
    actionEditorSetRange(box, number.minimum, number.maximum, number.decimals);
    box->setSuffix(editorText(number.suffix));
    box->setSingleStep(number.step);
    if (typeChanged && !std::isnan(number.initial))
        box->setValue(number.initial);
}

// Same rules for whole numbers. Bounds and initial value are cut to int, and the entry's decimals
// and step are not used.
void ActionEditor::applyNumber(QSpinBox *box, const SkinActionEditorNumber &number, bool typeChanged)
{
    box->setRange(int(number.minimum), int(number.maximum));
    box->setSuffix(editorText(number.suffix));
    if (typeChanged && !std::isnan(number.initial))
        box->setValue(int(number.initial));
}

// Shows nothing and leaves both expert labels empty, so the raw lines stay hidden as well.
void ActionEditor::layoutNoParameters(TypeLayout &)
{
}

// A template so that the same steps serve both kinds of spin box; the overloads of applyNumber
// take care of the difference.
template <class Box>
void ActionEditor::showOneNumber(TypeLayout &step, Box *box)
{
    const SkinActionEditorNumber &number = step.layout.numbers[0];
    lblValue1->setText(editorText(number.label));
    applyNumber(box, number, step.typeChanged);
    showSimple({lblValue1, box});
    step.expert1 = expertLabelOf(step);
}

void ActionEditor::layoutNumber(TypeLayout &step)
{
    showOneNumber(step, dsbValue1);
}

void ActionEditor::layoutSpeed(TypeLayout &step)
{
    layoutNumber(step);
    // A stored second parameter stays editable instead of being dropped.
    if (!leExpert2->text().isEmpty())
        step.expert2 = tr("Parameter:");
}

void ActionEditor::layoutInteger(TypeLayout &step)
{
    showOneNumber(step, sbValue1);
}

void ActionEditor::layoutViewState(TypeLayout &step)
{
    lblValue1->setText(tr("State:"));
    const auto project = model() ? model()->objectProject() : nullptr;
    // Each link from the model to the settings may be missing. The titles are then empty and the
    // state is entered as a number from 0 to 99 instead of being picked from a list.
    TscConfigObject *config = project ? project->configuration() : nullptr;
    const QStringList titles =
        config && config->projectsettings ? config->projectsettings->statesTitles() : QStringList();
    if (step.typeChanged) {
        const QSignalBlocker blocker(cbValue1);
        cbValue1->clear();
        // Inside a cloner that takes its clones from the view states, the state may come from the
        // clone. The separator after this entry has no data, and codecContext() skips it for that
        // reason.
        if (!titles.isEmpty() && model() && actionEditorInClonerOf(model()->currentElement(), actionEditorClonerViewStates)) {
            cbValue1->addItem(tr("From Cloner"), QStringLiteral("$(ctag)"));
            cbValue1->insertSeparator(1);
        }
        // The data is the index as text, so the third title has "2". This is what readWidgets()
        // hands on as the choice, not the title.
        for (int i = 0; i < titles.size(); ++i)
            cbValue1->addItem(titles.at(i), QString::number(i));
    }
    sbValue1->setRange(0, 99);
    showSimple({lblValue1, titles.isEmpty() ? static_cast<QWidget *>(sbValue1) : cbValue1});
    lblValue2->setText(tr("Speed:"));
    actionEditorSetRange(dsbValue2, 0, 100, 2);
    showSimple({lblValue2, dsbValue2});
    step.expert1 = tr("State:");
    step.expert2 = tr("Speed:");
}

void ActionEditor::layoutChoice(TypeLayout &step)
{
    lblValue1->setText(tr("Mode:"));
    // Filled only for a new type. Refilling on every pass would set the choice back to the first
    // entry when expert mode is switched.
    if (step.typeChanged)
        actionEditorFillChoices(cbValue1, actionValueChoices(step.type));
    showSimple({lblValue1, cbValue1});
    step.expert1 = tr("Mode:");
}

void ActionEditor::layoutPolygonMode(TypeLayout &step)
{
    layoutChoice(step);
    // Modes 4 to 6 act on one hotspot, named by its id.
    const int mode = (expertMode ? leExpert1->text().trimmed() : cbValue1->currentData().toString()).toInt();
    // The mode was read from the raw text in expert mode and from the list otherwise. Text that is
    // not a number gives 0, which shows no ID. cbValue1ItemSelected has the same test for a mode
    // picked by the user, so both must change together.
    const bool withId = mode >= 4 && mode <= 6;
    lblValue2->setText(tr("ID:"));
    lblValue2->setVisible(withId && !expertMode);
    leValue2->setVisible(withId && !expertMode);
    if (withId)
        step.expert2 = tr("ID:");
}

void ActionEditor::layoutPolygonColor(TypeLayout &step)
{
    lblValue1->setText(tr("ID:"));
    showSimple({lblValue1, leValue1});
    lblValue2->setText(tr("Colors:"));
    lblValue2a->setText(tr("Background:"));
    lblValue2b->setText(tr("Border:"));
    showSimple({lblValue2, lblValue2a, colorValue2, lblValue2b, colorValue2b});
    step.expert1 = tr("ID:");
    step.expert2 = tr("Colors:");
}

void ActionEditor::layoutLanguage(TypeLayout &step)
{
    lblValue1->setText(tr("Language:"));
    if (step.typeChanged) {
        const auto project = model() ? model()->objectProject() : nullptr;
        TscConfigObject *config = project ? project->configuration() : nullptr;
        QStringList codes;
        if (config && config->projectsettings)
            for (const QVariant &code : config->projectsettings->translationsAvailable())
                codes << code.toString();
        languageSelector->setAvailableLanguages(codes);
        // The entry for the clone's own language is offered only inside a cloner that is filled
        // from the translations.
        if (model() && actionEditorInClonerOf(model()->currentElement(), actionEditorClonerTranslations))
            languageSelector->offerClonerTag();
        // The first language of the project is preselected. Without a project the list is empty
        // and the selection is left alone.
        if (!codes.isEmpty())
            languageSelector->setLanguageCode(codes.first());
    }
    showSimple({lblValue1, languageSelector});
    step.expert1 = tr("Language:");
}

void ActionEditor::layoutMargin(TypeLayout &step)
{
    lblValue1->setText(tr("From Edge:"));
    lblValue2->setText(tr("Margin:"));
    if (step.typeChanged) {
        actionEditorFillChoices(cbValue1, actionValueChoices(step.type));
        const QSignalBlocker blocker(cbValue2);
        cbValue2->clear();
        // The units have a text but no data, so readWidgets() passes them on as edit2 and
        // writeWidgets() finds them by text.
        cbValue2->addItems({QStringLiteral("px"), QStringLiteral("%")});
    }
    sbValue2->setRange(0, 9999);
    showSimple({lblValue1, cbValue1, lblValue2, sbValue2, cbValue2});
    step.expert1 = tr("From Edge:");
    step.expert2 = tr("Margin:");
}

void ActionEditor::layoutAutoRotate(TypeLayout &step)
{
    lblValue1->setText(tr("Speed:"));
    actionEditorSetRange(dsbValue1, -100, 100, 2);
    dsbValue1->setSuffix(tr("%1/Frame").arg(QChar(0x00B0)));
    lblValue2->setText(tr("Delay:"));
    lblValue3->setText(tr("Return to Horizon:"));
    for (QDoubleSpinBox *box : {dsbValue2, dsbValue3}) {
        // A spin box shows its special text at its minimum, here -0.01. A value of 0 therefore
        // reads as zero seconds and differs from "default".
        actionEditorSetRange(box, actionEditorAutoRotateDefault, 100, 2);
        box->setSuffix(tr("s"));
        box->setSpecialValueText(tr("default"));
    }
    showSimple({lblValue1, dsbValue1, lblValue2, dsbValue2, lblValue3, dsbValue3});
    step.expert1 = tr("Speed:");
}

void ActionEditor::layoutView(TypeLayout &step)
{
    QLabel *const labels[] = {lblValue1, lblValue2, lblValue3};
    QDoubleSpinBox *const boxes[] = {dsbValue1, dsbValue2, dsbValue3};
    // The first three entries of the type's number table go to three label and box pairs;
    // layoutViewWithSpeed adds its fourth number separately.
    for (int i = 0; i < 3; ++i) {
        const SkinActionEditorNumber &number = step.layout.numbers[size_t(i)];
        labels[i]->setText(editorText(number.label));
        applyNumber(boxes[i], number, step.typeChanged);
        showSimple({labels[i], boxes[i]});
    }
    step.expert1 = expertLabelOf(step);
}

void ActionEditor::layoutViewWithSpeed(TypeLayout &step)
{
    layoutView(step);
    lblValue4->setText(tr("Speed:"));
    actionEditorSetRange(dsbValue4, 0, 100, 2);
    if (step.typeChanged)
        dsbValue4->setValue(1);
    showSimple({lblValue4, dsbValue4});
    step.expert2 = tr("Speed:");
}

void ActionEditor::layoutUrl(TypeLayout &step)
{
    lblValue1->setText(tr("URL:"));
    showSimple({lblValue1, leValue1, btnValue1});
    lblValue2->setText(tr("Target:"));
    if (step.typeChanged) {
        // With signals blocked, the list is filled and then left without a selection and with
        // empty text, so no link target is set until the user gives one.
        const QSignalBlocker blocker(cbValue2);
        cbValue2->clear();
        cbValue2->setEditable(true);
        cbValue2->addItems({QStringLiteral("_blank"), QStringLiteral("_parent"), QStringLiteral("_self"),
                            QStringLiteral("_top")});
        cbValue2->setCurrentIndex(-1);
        cbValue2->setEditText(QString());
    }
    // applyLayout makes the combo box read-only on every pass, so it has to become editable again
    // even when the type has not changed.
    cbValue2->setEditable(true);
    showSimple({lblValue2, cbValue2});
    step.expert1 = tr("URL:");
    step.expert2 = tr("Target:");
}

void ActionEditor::showCoordinatePair(TypeLayout &step)
{
    const SkinActionEditorLayout &layout = step.layout;
    lblValue1->setText(editorText(layout.rowLabel));
    lblValue1a->setText(editorText(layout.numbers[0].label));
    lblValue1b->setText(editorText(layout.numbers[1].label));
    applyNumber(sbValue1, layout.numbers[0], step.typeChanged);
    applyNumber(sbValue1b, layout.numbers[1], step.typeChanged);
    showSimple({lblValue1, lblValue1a, sbValue1, lblValue1b, sbValue1b});
    step.expert1 = expertLabelOf(step);
}

void ActionEditor::layoutCoordinates(TypeLayout &step)
{
    showCoordinatePair(step);
    // The units follow the target.
    slotTargetChanged();
}

void ActionEditor::layoutRelativeCoordinates(TypeLayout &step)
{
    showCoordinatePair(step);
    lblValue2->setText(tr("Limit:"));
    lblValue2a->setText(tr("X:"));
    lblValue2b->setText(tr("Y:"));
    for (QSpinBox *box : {sbValue2, sbValue2b}) {
        box->setRange(-999999, 999999);
        box->setSuffix(tr("px"));
        box->setEnabled(chbValue4->isChecked());
    }
    chbValue4->setText(tr("Use Limits"));
    if (step.typeChanged) {
        // The blocked signal would have disabled the two limit boxes, so that is done by hand
        // below. A newly chosen type starts without limits.
        const QSignalBlocker blocker(chbValue4);
        chbValue4->setChecked(false);
        sbValue2->setEnabled(false);
        sbValue2b->setEnabled(false);
    }
    showSimple({lblValue2, lblValue2a, sbValue2, lblValue2b, sbValue2b, chbValue4});
}

void ActionEditor::layoutScale(TypeLayout &step)
{
    lblValue1->setText(tr("Scale:"));
    lblValue1a->setText(tr("X:"));
    lblValue1b->setText(tr("Y:"));
    for (QDoubleSpinBox *box : {dsbValue1, dsbValue1b}) {
        actionEditorSetRange(box, 0, 10000, 0);
        box->setSuffix(tr("%"));
    }
    chbValue4->setText(tr("Link X and Y Scale"));
    {
        // The check box is shared with "Use Limits" of the relative coordinates. Its state is
        // taken from linkScale without a signal, as the slot would copy the X value over Y when it
        // turns on.
        const QSignalBlocker blocker(chbValue4);
        chbValue4->setChecked(linkScale);
    }
    showSimple({lblValue1, lblValue1a, dsbValue1, lblValue1b, dsbValue1b, chbValue4});
    step.expert1 = tr("Scale X/Y:");
}

void ActionEditor::layoutValueParameter(TypeLayout &step)
{
    lblValue1->setText(tr("Value:"));
    showSimple({lblValue1, leValue1, btnValue1});
    // The parameter is remembered by its number across the refill. If the new target lacks it, the
    // first entry is taken: "Start Page" of a PDF is 1, and a text element only has 0.
    const int parameter = cbParameter->currentData().toInt();
    refillParameters(targetElement(cbTarget->currentText()));
    const int index = cbParameter->findData(parameter);
    cbParameter->setCurrentIndex(index < 0 ? 0 : index);
    showSimple({findChild<QLabel *>(QStringLiteral("lblParameter")), cbParameter});
    step.expert1 = tr("Value:");
    step.expert2 = tr("Parameter:");
}

void ActionEditor::layoutVariable(TypeLayout &step)
{
    findChild<QLabel *>(QStringLiteral("lblVariableName"))->show();
    cbVariableName->show();
    // A new type gets a fresh list of variables. On other passes the last chosen variable is
    // selected again, and applyVariableWidgets below builds the matching operation and value
    // editors.
    if (step.typeChanged && m_table) {
        const QSignalBlocker blocker(cbVariableName);
        cbVariableName->clear();
        cbVariableName->addItems(m_table->targetIds().variableNames);
    } else if (lastVariableIndex >= 0) {
        const QSignalBlocker blocker(cbVariableName);
        cbVariableName->setCurrentIndex(lastVariableIndex);
    }
    lblValue1->setText(tr("Operation:"));
    showSimple({lblValue1, cbValue1});
    applyVariableWidgets();
    step.expert1 = tr("Operation:");
    step.expert2 = tr("Value:");
}

// Runs the slot for the variable already selected, since no index change happens that would
// trigger it.
void ActionEditor::applyVariableWidgets()
{
    const int index = cbVariableName->currentIndex();
    const QSignalBlocker blocker(cbVariableName);
    slotVariableNameChanged(index);
}

// Resets the dialog for the chosen category: expert mode off, new layout, editors emptied, then
// the defaults of the category. The layout comes before the values because setValue clamps to the
// range the layout sets.
void ActionEditor::cbActionChanged()
{
    {
        // The slot must not run here. It would read the old category's raw texts back into the
        // widgets of the new one.
        const QSignalBlocker blocker(chbExpertMode);
        chbExpertMode->setChecked(false);
    }
    expertMode = false;
    applyLayout();
    // This also overwrites the initial numbers that applyLayout just took from the type's table.
    // Those therefore take effect when the type changes within a category, while a new category
    // gets its numbers from setDefaultsForCategory.
    for (QDoubleSpinBox *box : {dsbValue1, dsbValue1b, dsbValue2, dsbValue2b, dsbValue3, dsbValue4, dsbValue5}) {
        const QSignalBlocker blocker(box);
        box->setValue(0);
    }
    for (QSpinBox *box : {sbValue1, sbValue1b, sbValue2, sbValue2b, sbValue3, sbValue4, sbValue5})
        box->setValue(0);
    colorValue2->setColor(QColor::fromString(QStringLiteral("#400000ff")));
    colorValue2b->setColor(QColor::fromString(QStringLiteral("#0000ff")));
    for (QLineEdit *edit : {leValue1, leValue2, leValue3, static_cast<QLineEdit *>(leExpert1),
                            static_cast<QLineEdit *>(leExpert2)})
        edit->clear();
    dsbDelay->setValue(0);
    cbEasing->setCurrentIndex(cbEasing->findData(actionEditorEaseOut));
    setDefaultsForCategory(currentCategory());
    updateRowContainers();
}

// Runs after the editors were set to 0, so a category needs an entry here only for numbers that
// start elsewhere.
void ActionEditor::setDefaultsForCategory(int category)
{
    switch (category) {
    case ActionCategoryObjectMovement:
        dsbValue1->setValue(1);
        break;
    case ActionCategoryPositionSize:
    case ActionCategoryAngle:
        dsbDuration->setValue(1);
        break;
    case ActionCategoryAutoRotate:
        // Zero would mean no delay at all, so both boxes are moved to the value that shows as
        // "default".
        dsbValue2->setValue(actionEditorAutoRotateDefault);
        dsbValue3->setValue(actionEditorAutoRotateDefault);
        break;
    case ActionCategoryScale:
        dsbValue1->setValue(100);
        dsbValue1b->setValue(100);
        // The two 100 percent values are set before the link is turned on. linkScale is also set
        // directly because the check box sends no signal when it is already checked.
        chbValue4->setChecked(true);
        linkScale = true;
        dsbDuration->setValue(0.5);
        break;
    case ActionCategoryAlpha:
        dsbDuration->setValue(0.5);
        dsbValue1->setValue(1);
        break;
    case ActionCategoryMedia:
        sbValue1->setValue(1);
        dsbValue1->setValue(15);
        dsbDuration->setValue(0);
        break;
    case ActionCategoryVolume:
        dsbValue1->setValue(100);
        break;
    default:
        break;
    }
}

void ActionEditor::cbSourceChanged()
{
    const bool variable = cbSource->currentData().toInt() == actionEditorSourceVariableChanged;
    findChild<QLabel *>(QStringLiteral("lblSourceVariable"))->setVisible(variable);
    cbSourceVariable->setVisible(variable);
}

void ActionEditor::slotTypeChanged(int)
{
    // The category stays the same, so element lists and the typed target survive. Number editors
    // change where the new type has an initial value.
    applyLayout(true);
}

// Fills the widgets from the stored action in the order they depend on each other: category, type,
// target or variable, transition, and the two value texts last. It needs a stored action, which
// the constructor checks. While m_loading is set, cbValue1ItemSelected leaves the polygon ID row
// to the layout pass at the end.
void ActionEditor::loadAction()
{
    const SkinElementActionSPtr action = storedAction();
    m_loading = true;
    int sourceIndex = cbSource->findData(action->source);
    if (sourceIndex < 0) {
        // A source this list does not offer stays what it is.
        cbSource->addItem(actionSourceDisplayName(action->source), action->source, QString());
        sourceIndex = cbSource->findData(action->source);
    }
    cbSource->setCurrentIndex(sourceIndex);
    const int variableIndex = cbSourceVariable->findText(action->actionVariableName);
    if (variableIndex >= 0)
        cbSourceVariable->setCurrentIndex(variableIndex);

    const int type = action->type;
    if (!isActionTypeOffered(type)) {
        // Set before the entry is selected, because the selection runs cbActionChanged, and
        // applyTypeLayout compares the type with this field.
        m_unofferedType = type;
        cbAction->addItem(actionTypeDisplayName(type), type);
        cbAction->setCurrentIndex(cbAction->count() - 1);
    } else if (cbAction->findData(type) >= 0) {
        cbAction->setCurrentIndex(cbAction->findData(type));
        cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    } else {
        // Selecting the category refills cbType through cbActionChanged, so the type can be looked
        // up in it only afterwards.
        cbAction->setCurrentIndex(cbAction->findData(actionCategoryOfType(type)));
        cbType->setCurrentIndex(cbType->findData(type));
    }

    // isHidden() tells whether the layout shows the row; isVisible() would still be false, as the
    // dialog is not on screen during construction. Setting the text runs slotTargetChanged, which
    // also fills the parameters for the target before the values are read.
    if (!cbTarget->isHidden())
        cbTarget->setEditText(action->actionTarget);
    if (type == ActionTypeSetVariableValue) {
        int index = cbVariableName->findText(action->actionTarget);
        if (index < 0 && !action->actionTarget.isEmpty()) {
            // A variable the skin lacks stays the action's target.
            cbVariableName->addItem(action->actionTarget);
            index = cbVariableName->count() - 1;
        }
        cbVariableName->setCurrentIndex(index);
        // Called directly as well, because selecting the index that is already current sends no
        // signal, and the operation list must exist before the values are written.
        slotVariableNameChanged(index);
    }
    // A stored time of -1 means that none was set, and the default stays. Times are kept in
    // milliseconds, so 500 shows as 0.5 seconds.
    if (action->actionTransitionTime != -1)
        dsbDuration->setValue(action->actionTransitionTime / 1000.0);
    cbEasing->setCurrentIndex(cbEasing->findData(action->actionTransitionTimingFunction));
    dsbDelay->setValue(action->actionTransitionDelay / 1000.0);

    // Starts from the current widget values, so a field that the texts do not set keeps its
    // default. If the texts cannot be read into the widgets, they are shown raw instead.
    ActionWidgetValues values = readWidgets();
    if (m_unofferedType == type
        || !loadActionTexts(type, action->actionValue, action->actionValue2, codecContext(), &values)) {
        showRawTexts(action->actionValue, action->actionValue2);
    } else {
        writeWidgets(values);
        const ActionCodecContext context = codecContext();
        // Both texts come from the same composer, once from the values read and once from what the
        // widgets hold after writing. A mere difference in spelling from the stored text does not
        // count. A speed of 150 in a box that ends at 100 comes back as 100, and the action opens
        // in expert mode.
        const ActionTexts read = composeActionTexts(type, values, context);
        const ActionTexts shown = composeActionTexts(type, readWidgets(), context);
        // A number out of a box's range or beyond its decimals would be stored changed.
        if (read.value != shown.value || read.value2 != shown.value2)
            showRawTexts(action->actionValue, action->actionValue2);
        else if (formOf(type) == SkinActionParameters::PolygonMode)
            applyTypeLayout(false); // the stored mode decides whether the id shows
        else if (layoutOf(type).transition == SkinActionTransition::Fade)
            applyLayout(); // a stored fade shows its easing and delay too
    }
    m_loading = false;
}

void ActionEditor::showRawTexts(const QString &value, const QString &value2)
{
    leExpert1->setText(value);
    leExpert2->setText(value2);
    {
        // The slot would call composeExpertLines and replace the stored texts just set with ones
        // made from the widgets.
        const QSignalBlocker blocker(chbExpertMode);
        chbExpertMode->setChecked(true);
    }
    expertMode = true;
    applyLayout();
}

// Describes what the current widgets can express, for the functions that read and compose the
// texts. It must be made anew after the type, target or variable changes.
ActionCodecContext ActionEditor::codecContext() const
{
    ActionCodecContext context;
    const int type = currentType();
    // The state list is filled only when the project has view-state titles.
    if (type == ActionTypeSetViewState)
        for (int i = 0; i < cbValue1->count(); ++i)
            if (!cbValue1->itemData(i).toString().isEmpty())
                context.stateChoices << cbValue1->itemData(i).toString();
    // The function refers to this dialog, so a context must not be kept longer than the dialog.
    context.knownLanguage = [this](const QString &code) { return languageSelector->hasLanguage(code); };
    context.parameters.clear();
    for (int i = 0; i < cbParameter->count(); ++i)
        context.parameters << cbParameter->itemData(i).toInt();
    // The list gets parameter 0 if the combo box is empty, so it has at least one entry.
    if (context.parameters.isEmpty())
        context.parameters << 0;
    if (type == ActionTypeSetVariableValue) {
        const auto skin = model();
        const SkinVariableSPtr variable = skin ? skin->findVariable(cbVariableName->currentText()) : nullptr;
        // The value -1 stands for a variable that the model does not have.
        context.variableType = variable ? variable->type : -1;
    }
    return context;
}

// Reads the shared editors without regard to what the type shows; the composer gets the type and
// picks what it needs. Only the first choice has two possible origins, the language selector or
// cbValue1.
ActionWidgetValues ActionEditor::readWidgets() const
{
    ActionWidgetValues w;
    w.number1 = dsbValue1->value();
    w.number1b = dsbValue1b->value();
    w.number2 = dsbValue2->value();
    w.number3 = dsbValue3->value();
    w.number4 = dsbValue4->value();
    w.integer1 = sbValue1->value();
    w.integer1b = sbValue1b->value();
    w.integer2 = sbValue2->value();
    w.integer2b = sbValue2b->value();
    w.text1 = leValue1->text();
    w.text2 = leValue2->text();
    w.choice1 = currentType() == ActionTypeSetLanguage ? languageSelector->languageCode
                                                       : cbValue1->currentData().toString();
    // Both data and text are passed on: boolean values have data, while margin units and link
    // targets are known by their text.
    w.choice2 = cbValue2->currentData().toString();
    w.edit2 = cbValue2->currentText();
    w.color2 = colorValue2->color();
    w.color2b = colorValue2b->color();
    w.check4 = chbValue4->isChecked();
    w.parameter = cbParameter->currentData().toInt();
    return w;
}

void ActionEditor::writeWidgets(const ActionWidgetValues &w)
{
    // The link is off while both scales are written. With it on, values of 50 and 80 would end as
    // 80 and 80, because writing Y also sets X.
    const bool link = linkScale;
    linkScale = false;
    dsbValue1->setValue(w.number1);
    dsbValue1b->setValue(w.number1b);
    linkScale = link;
    dsbValue2->setValue(w.number2);
    dsbValue3->setValue(w.number3);
    dsbValue4->setValue(w.number4);
    sbValue1->setValue(w.integer1);
    sbValue1b->setValue(w.integer1b);
    sbValue2->setValue(w.integer2);
    sbValue2b->setValue(w.integer2b);
    leValue1->setText(w.text1);
    leValue2->setText(w.text2);
    const int type = currentType();
    if (type == ActionTypeSetLanguage) {
        languageSelector->setLanguageCode(w.choice1);
    } else {
        // A choice that the list does not contain leaves the selection unchanged.
        const int index = cbValue1->findData(w.choice1);
        if (index >= 0)
            cbValue1->setCurrentIndex(index);
    }
    if (type == ActionTypeGoToUrl) {
        cbValue2->setEditText(w.edit2);
    } else if (type == ActionTypeChangeMargin) {
        // findText returns -1 for an unknown unit, and the maximum with 0 then selects "px".
        cbValue2->setCurrentIndex(std::max(0, cbValue2->findText(w.edit2)));
    } else {
        const int index = cbValue2->findData(w.choice2);
        if (index >= 0)
            cbValue2->setCurrentIndex(index);
    }
    colorValue2->setColor(w.color2);
    colorValue2b->setColor(w.color2b);
    chbValue4->setChecked(w.check4);
    // The link now follows the loaded state. The check box alone would not be enough, as it sends
    // no signal if its state did not change.
    if (currentCategory() == ActionCategoryScale)
        linkScale = w.check4;
    const int parameter = cbParameter->findData(w.parameter);
    if (parameter >= 0)
        cbParameter->setCurrentIndex(parameter);
}

void ActionEditor::composeExpertLines()
{
    // An unoffered type has no widgets of its own, so composing would replace its stored texts.
    // They stay as they are in the raw lines.
    if (m_unofferedType >= 0 && currentType() == m_unofferedType)
        return;
    const ActionTexts texts = composeActionTexts(currentType(), readWidgets(), codecContext());
    leExpert1->setText(texts.value);
    leExpert2->setText(texts.value2);
}

void ActionEditor::parseExpertLines()
{
    // The parser starts from the present widget values, so a field it does not set keeps its
    // value.
    ActionWidgetValues values = readWidgets();
    parseBackActionTexts(currentType(), leExpert1->text(), leExpert2->text(), codecContext(), &values);
    writeWidgets(values);
}

void ActionEditor::expertModeToggled()
{
    expertMode = chbExpertMode->isChecked();
    if (expertMode) {
        // Composed before the new layout, which resets some editors and already reads the raw mode
        // text for polygon types.
        composeExpertLines();
        applyLayout();
    } else {
        // Leaving expert mode needs the layout first, so that ranges, lists and the editable state
        // are in place before the texts are read back. The second pass lets the values just read
        // decide what shows, such as the ID row for polygon mode 5.
        applyLayout();
        parseExpertLines();
        applyTypeLayout(false);
    }
}

// Builds a new action from the widgets and sends it out. Outside expert mode the texts are
// composed first; in expert mode they are taken as typed. The stored action is used just for
// settings that the dialog does not show.
void ActionEditor::accept()
{
    const int source = cbSource->currentData().toInt();
    // An action needs a source. The message is shown and the dialog stays open with its content
    // unchanged.
    if (source == 0) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("You have to set a source for the action!"),
                        QMessageBox::Ok, this);
        BcDialogRunner::current()->run(&box);
        return;
    }
    auto action = std::make_shared<SkinElementAction>(m_element);
    action->source = source;
    action->type = currentType();
    if (!expertMode)
        composeExpertLines();
    action->actionValue = leExpert1->text();
    action->actionValue2 = leExpert2->text();
    const SkinElementActionSPtr stored = storedAction();
    // isVisibleTo(this) tells whether the row would show with the dialog on screen, so the result
    // is the same for a dialog that is not displayed.
    if (dsbDuration->isVisibleTo(this)) {
        action->actionTransitionTime = actionSecondsToMilliseconds(dsbDuration->value());
        action->actionTransitionTimingFunction = cbEasing->currentData().toInt();
        action->actionTransitionDelay = actionSecondsToMilliseconds(dsbDelay->value());
    } else if (stored && stored->type == action->type) {
        // Settings this type does not show stay as they were stored.
        action->actionTransitionTime = stored->actionTransitionTime;
        action->actionTransitionTimingFunction = stored->actionTransitionTimingFunction;
        action->actionTransitionDelay = stored->actionTransitionDelay;
    } else {
        // Used for a new action or a changed type without a transition: no time, the default
        // easing and no delay.
        action->actionTransitionTime = -1;
        action->actionTransitionTimingFunction = actionEditorEaseOut;
        action->actionTransitionDelay = 0;
    }
    // For a variable the chosen name is the target. A type that shows no target row stores its
    // second text as the target as well as in actionValue2.
    if (action->type == ActionTypeSetVariableValue)
        action->actionTarget = cbVariableName->currentText();
    else if (cbTarget->isVisibleTo(this))
        action->actionTarget = cbTarget->currentText();
    else
        action->actionTarget = leExpert2->text();
    if (source == actionEditorSourceVariableChanged)
        action->actionVariableName = cbSourceVariable->currentText();
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(localFilter)) {
        // Each expression is copied, and the copy points to the list that now holds it. The
        // expressions in localFilter point to a list that ends with this dialog.
        auto copy = std::make_shared<SkinElementLogicExpression>(*expression);
        copy->filterList = &action->filterExpressions;
        action->filterExpressions.append(copy);
    }
    // Sent before the dialog closes, while the editor and its fields still exist.
    emit signalCommitAction(action);
    QDialog::accept();
}

// Handles two uses of cbValue1: the polygon mode, which decides whether an ID is needed, and the
// operation on a variable, which decides whether a value is needed. For other types it does
// nothing.
void ActionEditor::cbValue1ItemSelected(int index)
{
    const int type = currentType();
    if (type == ActionTypeSetPolygonMode && !m_loading) {
        const int mode = cbValue1->itemData(index).toInt();
        const bool withId = mode >= 4 && mode <= 6;
        lblValue2->setVisible(withId && !expertMode);
        leValue2->setVisible(withId && !expertMode);
        updateRowContainers();
        return;
    }
    if (currentCategory() != ActionCategorySetVariableValue)
        return;
    const auto skin = model();
    const QString name = cbVariableName->currentText();
    const SkinVariableSPtr variable = skin && !name.isEmpty() ? skin->findVariable(name) : nullptr;
    if (!variable)
        return;
    const bool boolean = variable->type == 2;
    // Negating a boolean takes no value, so the value row disappears. With any other operation the
    // row returns, with the true and false list for booleans only.
    if (boolean && cbValue1->itemData(index).toInt() == VariableOperationNot) {
        lblValue2->hide();
        cbValue2->hide();
    } else {
        setSimpleVisible(lblValue2);
        setSimpleVisible(cbValue2, boolean);
    }
    updateRowContainers();
}

void ActionEditor::cbValue2ItemSelected(int)
{
}

void ActionEditor::chbValue4StateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    // The check box has two meanings. For a scale it links X and Y, and turning it on copies X to
    // Y, so 50 and 80 become 50 and 50. Otherwise it switches the two limit boxes on or off.
    if (currentCategory() == ActionCategoryScale) {
        linkScale = checked;
        if (checked) {
            const QSignalBlocker blocker(dsbValue1b);
            dsbValue1b->setValue(dsbValue1->value());
        }
        return;
    }
    sbValue2->setEnabled(checked);
    sbValue2b->setEnabled(checked);
}

void ActionEditor::dsbValue1ValueChanged(double val)
{
    if (!linkScale)
        return;
    // Without the blocker the change of Y would run dsbValue1bValueChanged, which writes back into
    // X.
    const QSignalBlocker blocker(dsbValue1b);
    dsbValue1b->setValue(val);
}

void ActionEditor::dsbValue1bValueChanged(double val)
{
    if (!linkScale)
        return;
    const QSignalBlocker blocker(dsbValue1);
    dsbValue1->setValue(val);
}

// Rebuilds the operation list and the value editor for the chosen variable. The value is reset
// each time, so callers that load a stored value must write it afterwards, as loadAction does.
void ActionEditor::slotVariableNameChanged(int index)
{
    if (currentCategory() != ActionCategorySetVariableValue)
        return;
    const auto skin = model();
    const QString name = index >= 0 ? cbVariableName->itemText(index) : QString();
    const SkinVariableSPtr variable = skin && !name.isEmpty() ? skin->findVariable(name) : nullptr;
    if (!variable) {
        for (QWidget *w : std::initializer_list<QWidget *>{lblValue3, leValue3, dsbValue3, sbValue3, cbValue3})
            w->hide();
    } else if (variable->type >= 0 && variable->type <= 2) {
        // Read before the list is cleared, so that the operation can be selected again if the new
        // variable type has it. Otherwise the first operation is taken.
        const int operation = cbValue1->currentData().toInt();
        {
            const QSignalBlocker blocker(cbValue1);
            cbValue1->clear();
            for (int op : variableOperationsForType(variable->type))
                cbValue1->addItem(EnumTable::VariableOperation.name(op), QString::number(op));
            const int keep = cbValue1->findData(QString::number(operation));
            cbValue1->setCurrentIndex(keep < 0 ? 0 : keep);
        }
        setSimpleVisible(cbValue1);
        lblValue2->setText(tr("Value:"));
        setSimpleVisible(lblValue2);
        for (QWidget *w : std::initializer_list<QWidget *>{leValue2, dsbValue2, cbValue2})
            w->hide();
        if (variable->type == 0) {
            leValue2->clear();
            setSimpleVisible(leValue2);
        } else if (variable->type == 1) {
            // Other types leave their own decimals and range in this shared box, so the full range
            // is set again before the value.
            dsbValue2->setDecimals(2);
            dsbValue2->setRange(-99999999.99, 99999999.99);
            dsbValue2->setValue(0);
            setSimpleVisible(dsbValue2);
        } else {
            const QSignalBlocker blocker(cbValue2);
            cbValue2->clear();
            // The strings serve as both text and data, and they are not translated because the
            // choice is passed on from here.
            cbValue2->addItem(QStringLiteral("true"), QStringLiteral("true"));
            cbValue2->addItem(QStringLiteral("false"), QStringLiteral("false"));
            setSimpleVisible(cbValue2);
        }
        // The operation was set with signals blocked, so the rule that hides the value for a
        // negation is applied by hand.
        cbValue1ItemSelected(cbValue1->currentIndex());
    }
    // Remembered for layoutVariable. An index of -1 is left out, so clearing the selection does
    // not lose the last choice.
    if (index != -1)
        lastVariableIndex = index;
    updateRowContainers();
}

// Finds the element a target text refers to, or null. Names for self and parent are resolved from
// the model's current element; a parent name on an element without a parent leaves an empty id,
// and so null.
SkinElementSPtr ActionEditor::targetElement(const QString &text) const
{
    const auto skin = model();
    if (!skin || !skin->rootElement)
        return nullptr;
    QString id = text;
    const SkinElementSPtr current = skin->currentElement();
    if (actionEditorIsSelfName(text))
        id = current ? current->id() : QString();
    else if (actionEditorIsParentName(text))
        id = current && current->parent() ? current->parent()->id() : QString();
    if (id.isEmpty())
        return nullptr;
    return skin->rootElement->findElement(id, false);
}

// Offers the parameters that the target's class has, with their numbers as data. The first cast
// that fits wins, so a class derived from one tested here has to be tested before it. A null
// target gets the single entry "Default". The first entry ends up selected.
void ActionEditor::refillParameters(const SkinElementSPtr &target)
{
    const QSignalBlocker blocker(cbParameter);
    cbParameter->clear();
    if (std::dynamic_pointer_cast<SkinElementText>(target)) {
        cbParameter->addItem(tr("Text"), 0);
    } else if (std::dynamic_pointer_cast<SkinElementExternal>(target)) {
        cbParameter->addItem(tr("External URL"), 0);
        cbParameter->addItem(tr("Alternative Text"), 1);
    } else if (std::dynamic_pointer_cast<SkinElementCloner>(target)) {
        cbParameter->addItem(tr("Filter"), 0);
    } else if (std::dynamic_pointer_cast<SkinElementTimer>(target)) {
        cbParameter->addItem(tr("Timeout (seconds)"), 0);
    } else if (std::dynamic_pointer_cast<SkinElementVideo>(target)) {
        cbParameter->addItem(tr("Video Source"), 0);
    } else if (std::dynamic_pointer_cast<SkinElementSeekbar>(target)) {
        cbParameter->addItem(tr("Media Element"), 0);
    } else if (std::dynamic_pointer_cast<SkinElementPdf>(target)) {
        cbParameter->addItem(tr("PDF File"), 0);
        cbParameter->addItem(tr("Start Page"), 1);
    } else {
        cbParameter->addItem(tr("Default"), 0);
    }
}

// Runs on each change of the target text and by direct call after a layout. It highlights the
// target, refills its parameters when a value is set, checks whether the target can be addressed,
// and picks the units for positions and sizes.
void ActionEditor::slotTargetChanged()
{
    const QString text = cbTarget->currentText();
    const auto skin = model();
    const SkinElementSPtr target = targetElement(text);
    if (skin)
        skin->setHighlightedElement(target);
    const int category = currentCategory();
    if (category == ActionCategorySetValue)
        refillParameters(target);

    const auto setWarning = [this](const QString &message, const QString &fix) {
        targetWarning->setWarning(message, fix);
        // Kept as a property so that applyTypeLayout can show the icon again after a layout has
        // hidden it.
        targetWarning->setProperty("warn", !message.isEmpty());
        targetWarning->setVisible(!message.isEmpty() && !cbTarget->isHidden());
    };
    bool warned = false;
    // Media and volume targets are not looked up, since their lists can hold names such as "_main"
    // that need not be element ids.
    if (category != ActionCategoryMedia && category != ActionCategoryVolume) {
        // Names for self and parent, and texts that start with # or %, are accepted without a
        // lookup.
        const bool named = actionEditorIsSelfName(text) || actionEditorIsParentName(text)
                           || text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1Char('%'));
        const SkinElementSPtr exact = named || !skin || !skin->rootElement ? nullptr
                                                                            : skin->rootElement->findElement(text, false);
        const QString fix = tr("Click the warning icon to convert the target ID to a regular expression.");
        if (!named && !exact) {
            setWarning(tr("The skin does not contain an element with the given ID!"), QString());
            warned = true;
        } else if (exact) {
            const SkinElementSPtr e = m_element;
            // The outermost cloners are compared, so an element in a cloner nested within A and
            // another directly in A count as the same scope.
            const SkinElementSPtr eCloner = actionEditorOutermostCloner(e);
            const SkinElementSPtr tCloner = actionEditorOutermostCloner(exact);
            const SkinElementSPtr eHotspot = actionEditorNearestHotspot(e);
            const SkinElementSPtr tHotspot = actionEditorNearestHotspot(exact);
            // Both elements lie in repeated content that does not match: two different cloners,
            // two different hotspot templates, or one of each kind. An element in cloner A that
            // targets one in cloner B is such a case.
            const bool scopeConflict = (eCloner && tHotspot) || (eCloner && tCloner && eCloner != tCloner)
                                       || (eHotspot && tCloner) || (eHotspot && tHotspot && eHotspot != tHotspot);
            // The target is repeated but the current element is not part of the same repetition:
            // it is in another cloner, is a hotspot itself, or is in a hotspot template that is
            // neither around the current element nor the element itself.
            const bool cloneConflict = (tCloner && tCloner != eCloner) || exact->typeId() == SkinTypeHotspot
                                       || (tHotspot && tHotspot != eHotspot && tHotspot != e);
            // Tested first because both conditions can hold. For two different cloners, the
            // message about the scope is the one shown.
            if (scopeConflict) {
                setWarning(tr("The target element cannot be reached from within the scope of the current element.\n"
                              "The only way of targeting elements in other scopes is using regular expressions."),
                           fix);
                warned = true;
            } else if (cloneConflict) {
                setWarning(
                    tr("The target element is dynamically cloned in the browser and must be addressed using regular "
                       "expressions."),
                    fix);
                warned = true;
            }
        }
    }
    // Removes a warning left by the previous target; otherwise it would stay next to a target that
    // passes the checks.
    if (!warned)
        setWarning(QString(), QString());
    if (warned)
        return;
    const int type = currentType();
    if (type == ActionTypeSetPosition || type == ActionTypeChangePosition || type == ActionTypeTogglePosition
        || type == ActionTypeScrollBy) {
        sbValue1->setSuffix(tr("px"));
        sbValue1b->setSuffix(tr("px"));
    } else if (type == ActionTypeSetSize || type == ActionTypeChangeSize) {
        const auto resizable = std::dynamic_pointer_cast<SkinElementResizable>(target);
        // Width and height have their own units, so one box may show % while the other shows px. A
        // target that is not resizable, or not found, gives px.
        sbValue1->setSuffix(resizable && resizable->wUnit == 1 ? tr("%") : tr("px"));
        sbValue1b->setSuffix(resizable && resizable->hUnit == 1 ? tr("%") : tr("px"));
    }
}

void ActionEditor::slotFixTarget()
{
    if (!targetWarning->fixable)
        return;
    // Changing the text runs slotTargetChanged through the signal, so the new pattern is checked
    // at once and the warning updated.
    cbTarget->setEditText(actionTargetPattern(cbTarget->currentText()));
}

// value goes in as the text to edit and is changed only if the user accepts. Without a model no
// dialog opens, and the result is false.
bool ActionEditor::valueFromValueEditor(const QString &label, QString &value, bool htmlEditor)
{
    const auto skin = model();
    if (!skin)
        return false;
    BcMultiLineInputDialog dialog(this, tr("Enter Value"), label, value, false, !htmlEditor);
    dialog.setPlaceholders(skin);
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    if (accepted)
        value = text;
    return accepted;
}

void ActionEditor::openValue1Editor()
{
    QString text = leValue1->text();
    if (valueFromValueEditor(lblValue1->text(), text, currentCategory() != ActionCategoryGoToUrl))
        leValue1->setText(text);
}

void ActionEditor::openExpertModeValue1Editor()
{
    QString text = leExpert1->text();
    if (valueFromValueEditor(lblExpert1->text(), text, true))
        leExpert1->setText(text);
}

void ActionEditor::openExpertModeValue2Editor()
{
    QString text = leExpert2->text();
    if (valueFromValueEditor(lblExpert2->text(), text, true))
        leExpert2->setText(text);
}

// Gives the filter editor a pointer to localFilter, the dialog's working copy. Accepting updates
// the icon; rejecting loads the filter of the stored action again. The stored action itself gets
// no change from here.
void ActionEditor::openFilterEditor()
{
    QWidget *host = m_table ? m_table->host() : nullptr;
    ActionFilterEditor editor(model(), &localFilter, m_element, host ? host : this);
    connect(&editor, &QDialog::accepted, this, &ActionEditor::actionFilterAccepted);
    connect(&editor, &QDialog::rejected, this, &ActionEditor::resetLocalActionFilter);
    connect(&editor, &QDialog::finished, this, [this] {
        if (m_raiseWindow)
            m_raiseWindow->raise();
    });
    // The editor's own result shows whether its signal has already run a handler. The checks below
    // act only when the two results disagree, so the same handler is not run twice.
    const int result = BcDialogRunner::current()->run(&editor);
    // A runner that answers without running the dialog still decides the outcome.
    if (result == QDialog::Accepted && editor.result() != QDialog::Accepted)
        actionFilterAccepted();
    else if (result != QDialog::Accepted && editor.result() == QDialog::Accepted)
        resetLocalActionFilter();
}

void ActionEditor::setFilterIcon()
{
    btnFilter->setIcon(QIcon(localFilter.isEmpty() ? QStringLiteral(":/images/logic.png")
                                                   : QStringLiteral(":/images/logic_active.png")));
    btnFilter->setProperty("filterActive", !localFilter.isEmpty());
}

void ActionEditor::actionFilterAccepted()
{
    setFilterIcon();
}

// Fills localFilter with copies of the stored expressions, so that editing does not touch the
// action before accept(). Each copy must point to localFilter as its list. For a new action the
// filter is just emptied.
void ActionEditor::resetLocalActionFilter()
{
    localFilter.clear();
    if (const SkinElementActionSPtr action = storedAction()) {
        for (const SkinElementLogicExpressionSPtr &expression : action->filterExpressions) {
            auto copy = std::make_shared<SkinElementLogicExpression>(*expression);
            copy->filterList = &localFilter;
            localFilter.append(copy);
        }
    }
    setFilterIcon();
}

void ActionEditor::slotInsertPlaceholder(const QString &)
{
}
