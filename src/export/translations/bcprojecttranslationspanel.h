// The project's translation settings: project language, whether hotspot media are
// translated, the translations folder, the template button and the translations found.
// It edits nothing itself: its host turns the three signals into one settings edit and
// refreshes the panel from the project afterwards.
#pragma once

#include <QPointer>
#include <QWidget>

class BcFileLabelEdit;
class BcInfoIcon;
class BcLanguageSelector;
class BcObjectProjectController;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class TranslationsTable;

class BcProjectTranslationsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BcProjectTranslationsPanel(BcObjectProjectController *controller);

    // Shows the stored translations path and points the table at its folder.
    void setTranslationsFolder(const QString &path);

    QPointer<BcObjectProjectController> controller;
    QGridLayout *layout = nullptr;
    QLabel *languageLabel = nullptr;
    QLabel *folderLabel = nullptr;
    QLabel *includeLabel = nullptr;
    QLabel *generateLabel = nullptr;
    QLabel *translationsLabel = nullptr;
    BcLanguageSelector *languageSelector = nullptr;
    BcFileLabelEdit *folderEdit = nullptr;
    QCheckBox *hotspotsCheckBox = nullptr;
    BcInfoIcon *hotspotsInfo = nullptr;
    QPushButton *generateButton = nullptr;
    TranslationsTable *translationsTable = nullptr;

signals:
    void languageSelected();
    void translationsFolderChanged();
    void translationsSettingsChanged();

private slots:
    void slotEmitLanguageSelected();
    void slotEmitTranslationsSettingsChanged();
    void slotEmitTranslationsFolderChanged();
    void slotGenerateTranslations();
};
