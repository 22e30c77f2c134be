// "Action Settings": creates or edits one action of a skin element. The widgets of a
// type are a view of the two stored parameter texts; expert mode edits those texts
// directly. The dialog never changes the skin: OK hands a new action record to the
// actions table, which turns it into an undoable create or modify.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/logic/actionparameters.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>

class ActionsTable;
class BcCategoriesComboBox;
class BcColorButton;
class BcLanguageSelector;
class BcWarningIcon;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class SkinModel2;

// A line edit that tells when it is shown or hidden, so that the edit button beside it
// follows it.
class ExpertModeLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void wasSetVisible();
    void wasSetInvisible();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

class ActionEditor : public QDialog
{
    Q_OBJECT

public:
    ActionEditor(int row, ActionsTable *table, QWidget *raiseWindow);
    ~ActionEditor() override;

    // Runs the editor modally for the table's row (the row count for a new action); each
    // action it commits goes to commit. The actions table's editor.
    static void runForRow(ActionsTable *table, int row, const std::function<void(const SkinElementActionSPtr &)> &commit);

    bool expertMode = false;
    bool linkScale = false;

    BcCategoriesComboBox *cbSource = nullptr;
    QComboBox *cbSourceVariable = nullptr;
    QComboBox *cbAction = nullptr;
    QComboBox *cbType = nullptr;
    QComboBox *cbVariableName = nullptr;
    QLabel *lblValue1 = nullptr;
    QLineEdit *leValue1 = nullptr;
    QPushButton *btnValue1 = nullptr;
    QLabel *lblValue1a = nullptr;
    QSpinBox *sbValue1 = nullptr;
    QDoubleSpinBox *dsbValue1 = nullptr;
    QLabel *lblValue1b = nullptr;
    QSpinBox *sbValue1b = nullptr;
    QDoubleSpinBox *dsbValue1b = nullptr;
    QComboBox *cbValue1 = nullptr;
    BcLanguageSelector *languageSelector = nullptr;
    QLabel *lblValue2 = nullptr;
    QLineEdit *leValue2 = nullptr;
    QLabel *lblValue2a = nullptr;
    QDoubleSpinBox *dsbValue2 = nullptr;
    QSpinBox *sbValue2 = nullptr;
    BcColorButton *colorValue2 = nullptr;
    QLabel *lblValue2b = nullptr;
    QDoubleSpinBox *dsbValue2b = nullptr;
    QSpinBox *sbValue2b = nullptr;
    BcColorButton *colorValue2b = nullptr;
    QComboBox *cbValue2 = nullptr;
    QLabel *lblValue3 = nullptr;
    QLineEdit *leValue3 = nullptr;
    QDoubleSpinBox *dsbValue3 = nullptr;
    QSpinBox *sbValue3 = nullptr;
    QComboBox *cbValue3 = nullptr;
    QLabel *lblValue4 = nullptr;
    QDoubleSpinBox *dsbValue4 = nullptr;
    QSpinBox *sbValue4 = nullptr;
    QComboBox *cbValue4 = nullptr;
    QCheckBox *chbValue4 = nullptr;
    QLabel *lblValue5 = nullptr;
    QDoubleSpinBox *dsbValue5 = nullptr;
    QSpinBox *sbValue5 = nullptr;
    QComboBox *cbValue5 = nullptr;
    QLabel *lblValue6 = nullptr;
    QComboBox *cbValue6 = nullptr;
    QLabel *lblExpert1 = nullptr;
    ExpertModeLineEdit *leExpert1 = nullptr;
    QLabel *lblExpert2 = nullptr;
    ExpertModeLineEdit *leExpert2 = nullptr;
    QDoubleSpinBox *dsbDuration = nullptr;
    QComboBox *cbEasing = nullptr;
    QDoubleSpinBox *dsbDelay = nullptr;
    QLabel *lblTarget = nullptr;
    QComboBox *cbTarget = nullptr;
    BcWarningIcon *targetWarning = nullptr;
    QComboBox *cbParameter = nullptr;
    QCheckBox *chbExpertMode = nullptr;
    QPushButton *btnFilter = nullptr;

    // The filter being edited; it reaches the action only through accept().
    QList<SkinElementLogicExpressionSPtr> localFilter;

    // The type the dialog would store now.
    int currentType() const;

signals:
    void signalCommitAction(const SkinElementActionSPtr &action);

public slots:
    void cbActionChanged();
    void cbSourceChanged();

private slots:
    void accept() override;
    void slotTypeChanged(int index);
    void cbValue1ItemSelected(int index);
    void cbValue2ItemSelected(int index);
    void chbValue4StateChanged(int state);
    void dsbValue1ValueChanged(double val);
    void dsbValue1bValueChanged(double val);
    void slotVariableNameChanged(int index);
    void slotTargetChanged();
    void slotFixTarget();
    void expertModeToggled();
    bool valueFromValueEditor(const QString &label, QString &value, bool htmlEditor);
    void openValue1Editor();
    void openExpertModeValue1Editor();
    void openExpertModeValue2Editor();
    void openFilterEditor();
    void actionFilterAccepted();
    void resetLocalActionFilter();
    void slotInsertPlaceholder(const QString &placeholder);

private:
    void buildWidgets();
    // Hides every row the categories use, then lays out the current category and type;
    // typeChanged sets the type's widgets up anew (ranges, values, lists).
    void applyLayout(bool typeChanged = false);
    void applyTypeLayout(bool typeChanged);

    // What a type's layout gathers while its parameter form arranges the widgets.
    struct TypeLayout
    {
        int type;
        bool typeChanged;
        const SkinActionEditorLayout &layout;
        QString expert1;
        QString expert2;
    };
    // One arrangement per parameter form; the type's layout gives its labels and ranges.
    using FormLayout = void (ActionEditor::*)(TypeLayout &);
    static FormLayout formLayout(SkinActionParameters form);
    static SkinActionParameters formOf(int type);
    static const SkinActionEditorLayout &layoutOf(int type);
    // A declared editor text in the current language; empty for none.
    static QString editorText(const char *text);
    static QString expertLabelOf(const TypeLayout &step);
    static void applyNumber(QDoubleSpinBox *box, const SkinActionEditorNumber &number, bool typeChanged);
    static void applyNumber(QSpinBox *box, const SkinActionEditorNumber &number, bool typeChanged);
    void showSimple(std::initializer_list<QWidget *> widgets);
    void showTarget();
    void applyTarget(const TypeLayout &step);
    // all: easing and delay besides the duration.
    void showTransition(bool all);
    void showCoordinatePair(TypeLayout &step);
    template <class Box>
    void showOneNumber(TypeLayout &step, Box *box);
    void layoutNoParameters(TypeLayout &step);
    void layoutNumber(TypeLayout &step);
    void layoutSpeed(TypeLayout &step);
    void layoutInteger(TypeLayout &step);
    void layoutViewState(TypeLayout &step);
    void layoutChoice(TypeLayout &step);
    void layoutPolygonMode(TypeLayout &step);
    void layoutPolygonColor(TypeLayout &step);
    void layoutLanguage(TypeLayout &step);
    void layoutMargin(TypeLayout &step);
    void layoutAutoRotate(TypeLayout &step);
    void layoutView(TypeLayout &step);
    void layoutViewWithSpeed(TypeLayout &step);
    void layoutUrl(TypeLayout &step);
    void layoutCoordinates(TypeLayout &step);
    void layoutRelativeCoordinates(TypeLayout &step);
    void layoutScale(TypeLayout &step);
    void layoutValueParameter(TypeLayout &step);
    void layoutVariable(TypeLayout &step);
    void setDefaultsForCategory(int category);
    void refillTypes(int category);
    void refillTargets(const QStringList &ids);
    void refillMediaTargets(int type);
    void refillParameters(const SkinElementSPtr &target);
    void loadAction();
    // Switches expert mode on for texts the widgets cannot show.
    void showRawTexts(const QString &value, const QString &value2);
    void composeExpertLines();
    void parseExpertLines();
    ActionWidgetValues readWidgets() const;
    void writeWidgets(const ActionWidgetValues &values);
    ActionCodecContext codecContext() const;
    int currentCategory() const;
    bool categoryHasTypes(int category) const;
    // The element a target text names: self and parent names resolved, exact id.
    SkinElementSPtr targetElement(const QString &text) const;
    void setSimpleVisible(QWidget *widget, bool visible = true);
    void setExpertLines(const QString &label1, const QString &label2);
    void updateRowContainers();
    void applyVariableWidgets();
    void setFilterIcon();
    std::shared_ptr<SkinModel2> model() const;
    SkinElementActionSPtr storedAction() const;

    int m_row = 0;
    QPointer<ActionsTable> m_table;
    QPointer<QWidget> m_raiseWindow;
    std::weak_ptr<SkinModel2> m_model;
    SkinElementSPtr m_element;
    int lastCategory = 0;
    int lastVariableIndex = -1;
    int m_unofferedType = -1;
    bool m_loading = false;
    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_rowContainers;
    QPushButton *btnExpert1 = nullptr;
    QPushButton *btnExpert2 = nullptr;
};
