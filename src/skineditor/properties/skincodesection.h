// The Code Element and Code Element Custom Properties sections, as one part: the form of
// custom properties is built from the declaration in the code the other section edits.
// The part also watches the files code elements read their code from, and brings the
// stored code in line when a file changes.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariantMap>

class BcFileLabelEdit;
class BcTextEdit;
class ExternalFilesTable;
class LocalFilesTable;
class QCheckBox;
class QFileSystemWatcher;
class QPushButton;

class SkinCodeSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinCodeSection(SkinProperties &panel);

    // Shows the code elements of the selection; with none, only forgets the lists of an
    // element that left the skin.
    void fillCode(const SkinModel2SPtr &model, const SkinElementSPtr &reference);
    // A skin was opened or a new one started: watch the code files of code elements and
    // bring their stored code in line with the files.
    void skinChanged();
    // Rebuilds the custom-property form from the code's declaration and brings the stored
    // values of the current code element in line with it.
    void parseCodeProperties(const QString &code);

private:
    static constexpr Section SectionCode = SkinProperties::SectionCode;
    static constexpr Section SectionCodeCustom = SkinProperties::SectionCodeCustom;

    void createCodeSection();
    // The code edit is read only, and the file field usable, while the code comes from a
    // file.
    void setupCodeWidgets();
    void codeModified();
    // Writes the current element's code to a chosen file and makes the element read it.
    void saveCode();
    void codeFilenameChanged();
    void codePropModified();
    void setCodePropFields(const QVariantMap &props);
    void codeFileChanged(const QString &path);
    // Shows the code in a dialog of several lines: read only while it comes from a file.
    void editCodeInDialog();
    void codeFromFileEdited();
    // Forgets the code element whose file lists the tables edit once it left the skin.
    void releaseRemovedCodeTables(const SkinModel2 &model);
    QGridLayout *codePropertiesGrid() const;
    // The code file a code element names, as a path to read: relative names resolve in
    // the skin file's folder, and a file outside that folder only after the user agreed
    // to read it. Empty when it must not be read.
    QString readableCodeFile(const SkinModel2 &model, const QString &codeFile);
    // Brings the element's stored code in line with its file; false when the file was
    // not read.
    bool syncCodeFromFile(const SkinModel2SPtr &model, const SkinElementSPtr &element, const QString &path);

    BcTextEdit *m_codeEdit = nullptr;
    QPushButton *m_codeSaveButton = nullptr;
    QCheckBox *m_codeFromFile = nullptr;
    BcFileLabelEdit *m_codeFile = nullptr;
    ExternalFilesTable *m_codeExternalFilesTable = nullptr;
    LocalFilesTable *m_codeLocalFilesTable = nullptr;
    std::weak_ptr<SkinElement> m_codeTablesElement;
    // Raised when the shown code source (the flag or the file) changed: the code is then
    // read from the file again.
    bool m_codeSourceChanged = false;
    // The last parsed declaration: an editor, type and default per property id.
    QMap<QString, QWidget *> m_codePropertyEditors;
    QVariantMap m_codePropertyTypes;
    QVariantMap m_codePropertyDefaults;
    QPointer<QWidget> m_codePropertyInfoIcon;
    QFileSystemWatcher *m_codeFileWatcher = nullptr;
    // Code files outside the skin's folder the user allowed (true) or refused (false).
    QHash<QString, bool> m_codeFileConsent;
};
