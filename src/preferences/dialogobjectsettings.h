// The preferences dialog "Settings": five tabs that show every user preference, read
// from the settings when the dialog is made and written back on OK. Resetting the
// suppressed warnings and editing the update feed act at once; the shortcuts page acts
// on the registry itself.
#pragma once

#include "common/bcappsettings.h"
#include "preferences/previewsize.h"

#include <QDialog>
#include <QList>

#include <functional>

class BcFileLabelEdit;
class BcFileLineEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class ShortcutsSettingsWidget;

class DialogObjectSettings : public QDialog
{
    Q_OBJECT

public:
    explicit DialogObjectSettings(QWidget *parent = nullptr);
    ~DialogObjectSettings() override;

    // The modifier keys held now; tests replace it.
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;

    QTabWidget *tabs() const { return m_tabs; }
    // After OK: whether the address or a port of the preview server changed, which the
    // running server takes only when it is restarted.
    bool webServerChanged() const { return m_webServerChanged; }
    const QList<PreviewSize> &previewSizes() const { return m_previewSizes; }

private slots:
    void saveAndClose();
    void resetWarnings();
    void slotCheckUpdatesBeta(bool v);
    void editPreviewSize(int row, int column);
    void addPreviewSize();
    void deletePreviewSizes();
    void previewSizesSelectionChanged();

private:
    struct BoolField {
        const BcAppSetting<bool> *setting;
        QCheckBox *box;
    };
    struct IntField {
        const BcAppSetting<int> *setting;
        QSpinBox *spin;
    };
    struct FolderField {
        const BcAppSetting<QString> *setting;
        BcFileLineEdit *edit;
        std::function<QString()> lookup;
    };

    QWidget *createGeneralPage();
    void fillLanguageList();
    QGroupBox *createDirectoriesGroup();
    QGroupBox *createOutputGroup();
    QGroupBox *createImagesGroup();
    QGroupBox *createWebServerGroup();
    void readValues();
    void writeValues();
    void fillPreviewSizeRow(int row);
    void showRestartBox(const QString &text);

    QGroupBox *m_generalGroup = nullptr;
    QGroupBox *m_imagesGroup = nullptr;
    QGroupBox *m_directoriesGroup = nullptr;
    QGroupBox *m_outputGroup = nullptr;
    QGroupBox *m_webServerGroup = nullptr;
    QTabWidget *m_tabs = nullptr;
    ShortcutsSettingsWidget *m_shortcutsPage = nullptr;

    QCheckBox *m_confirmOverwrite = nullptr;
    QCheckBox *m_openAfterCreate = nullptr;
    QComboBox *m_filter = nullptr;
    QComboBox *m_language = nullptr;
    QRadioButton *m_dark = nullptr;
    QRadioButton *m_light = nullptr;
    QRadioButton *m_system = nullptr;
    QCheckBox *m_welcome = nullptr;
    QSpinBox *m_backupInterval = nullptr;
    QSpinBox *m_backupCount = nullptr;
    BcFileLabelEdit *m_backupFolder = nullptr;
    QCheckBox *m_autoFolder = nullptr;
    QLineEdit *m_outputSuffix = nullptr;
    QLineEdit *m_outputFolder = nullptr;
    QCheckBox *m_checkUpdates = nullptr;
    QCheckBox *m_checkUpdatesBeta = nullptr;
    QCheckBox *m_compressTiff = nullptr;
    QCheckBox *m_rememberProperties = nullptr;
    QCheckBox *m_webEnabled = nullptr;
    QCheckBox *m_webStartOnLoad = nullptr;
    QCheckBox *m_webLocalOnly = nullptr;
    QSpinBox *m_webPort = nullptr;
    QCheckBox *m_webSsl = nullptr;
    QSpinBox *m_webSslPort = nullptr;
    QCheckBox *m_showDebugLog = nullptr;
    QTableWidget *m_previewTable = nullptr;
    QPushButton *m_deletePreviewSize = nullptr;
    QList<PreviewSize> m_previewSizes;
    bool m_webServerChanged = false;

    // One row per stored key: read, written and defaulted from the same table.
    QList<BoolField> m_boolFields;
    QList<IntField> m_intFields;
    QList<FolderField> m_folderFields;
};
