// The Capture page of the properties dock: how a capture run triggers the camera, where
// its images come from and how captured files are named. The values are application
// settings (group "capture") that the capture sequence reads when it runs; the panel
// writes a setting only when the user changes it.
#pragma once

#include "docks/base/bcobjectwidget.h"

#include <QList>
#include <QUrl>
#include <QVariant>

#include <functional>

class BcFileLineEdit;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CapturePropertiesWidget : public BcObjectWidget
{
    Q_OBJECT

public:
    explicit CapturePropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~CapturePropertiesWidget() override;

    // The online help page behind the summary's "documentation" link.
    static QUrl documentationLink();

private slots:
    void slotPropertyEdited();
    void updateSettings();
    void shootToRamClicked(int state);
    void renameImagesClicked(int state);
    void folderModeChanged(int mode);
    void updateSequenceLabel();
    void linkActivated(const QString &link);

private:
    // One setting: its key, its default and how its widget shows and gives it.
    struct Field
    {
        QString key;
        QVariant defaultValue;
        std::function<QVariant()> value;
        std::function<void(const QVariant &)> show;
    };

    void buildFields();
    void readSettings();
    void setPatternEnabled(bool enabled);
    QString defaultPattern() const;

    QComboBox *m_trigger = nullptr;
    QDoubleSpinBox *m_preDelay = nullptr;
    QDoubleSpinBox *m_postDelay = nullptr;
    QComboBox *m_source = nullptr;
    QLabel *m_folderLabel = nullptr;
    BcFileLineEdit *m_folder = nullptr;
    QLabel *m_modeLabel = nullptr;
    QComboBox *m_folderMode = nullptr;
    QLabel *m_storageLabel = nullptr;
    QCheckBox *m_shootToRam = nullptr;
    QLabel *m_downloadLabel = nullptr;
    QCheckBox *m_interleaved = nullptr;
    QLabel *m_renameLabel = nullptr;
    QCheckBox *m_rename = nullptr;
    QLabel *m_patternLabel = nullptr;
    QLineEdit *m_pattern = nullptr;
    QLabel *m_summary = nullptr;

    QList<Field> m_fields;
    // What each setting's widget showed after reading or after the last write: a value
    // equal to it was not changed by the user and is not written.
    QVariantList m_unchanged;
    bool m_reading = false;
};
