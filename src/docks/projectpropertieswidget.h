// The Project tab of the properties dock: the grid's columns, rows and view states, the
// view-state titles, and where the images come from (single files or a sequence named
// by a pattern). Each edit is one controller call and one undo step; the panel reloads
// itself when the project reports a change of its input or settings.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/propspanel.h"
#include "project/bcobjectrecords.h"

#include <QPointer>

class BcCollapseHeader;
class BcProjectTranslationsPanel;
class BcFileLabelEdit;
class BcWarningIcon;
class DialogObjectConvert;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class StatesTitlesEditTable;

class ProjectPropertiesWidget : public PropsPanel
{
    Q_OBJECT

public:
    explicit ProjectPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~ProjectPropertiesWidget() override;

    // The first cell whose file the pattern and folder of the fields name but the disk
    // lacks, as an absolute path; empty when every file is there.
    QString firstMissingFile() const;

    // The size-hint text for n filled cells in s view states.
    static QString sizeHintText(int images, int states);

public slots:
    void updateValues();
    void basePathChanged();

private slots:
    void slotEnableUpdate();
    void slotResetDimensions();
    void slotPropertyEdited();
    void slotTestPattern();
    void slotLoadSequenceImages();
    void slotLinkActivated(const QString &link);
    void slotProjectPropertiesEdited();
    void slotStatesTitlesModified(const QStringList &statesTitles);
    void slotSizeHintClicked(const QString &link);
    void slotConvertInput();
    void slotConvertClosed();
    void slotOpenConvertProject(const QString &fn);

private:
    friend class TestProjectProperties;

    void updateInputFields();
    void updateSizeHints();
    int selectedInputType() const;
    // The stored input settings, the base path with them.
    BcObjectInput storedInput() const;

    QSpinBox *m_columns = nullptr;
    QSpinBox *m_rows = nullptr;
    QSpinBox *m_states = nullptr;
    QLabel *m_sizeHint = nullptr;
    QPushButton *m_update = nullptr;
    BcWarningIcon *m_warning = nullptr;

    BcCollapseHeader *m_statesHeader = nullptr;
    QWidget *m_statesBody = nullptr;
    StatesTitlesEditTable *m_statesTitles = nullptr;

    QComboBox *m_inputType = nullptr;
    QSpacerItem *m_typeSpacer = nullptr;
    QList<QWidget *> m_sequenceWidgets;
    BcFileLabelEdit *m_filesPath = nullptr;
    QLineEdit *m_pattern = nullptr;
    QLabel *m_patternPreview = nullptr;
    QWidget *m_separator = nullptr;
    QPushButton *m_convert = nullptr;
    BcProjectTranslationsPanel *m_translations = nullptr;

    BcFieldBindings<BcObjectInput> m_bindings{staticMetaObject.className()};
    bool m_reloading = false;
    QPointer<DialogObjectConvert> m_convertDialog;
};
