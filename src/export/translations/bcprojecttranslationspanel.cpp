#include "export/translations/bcprojecttranslationspanel.h"

#include "common/bcfilelabeledit.h"
#include "common/bcinfoicon.h"
#include "common/bclanguageselector.h"
#include "export/translations/bctranslationsgenerator.h"
#include "export/translations/translationstable.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace bcprojecttranslationspanel {

QHBoxLayout *cellLayout(QGridLayout *grid, int row)
{
    auto *box = new QHBoxLayout;
    grid->addLayout(box, row, 1);
    return box;
}

} // namespace bcprojecttranslationspanel

using bcprojecttranslationspanel::cellLayout;

BcProjectTranslationsPanel::BcProjectTranslationsPanel(BcObjectProjectController *controller)
    : controller(controller)
    , layout(new QGridLayout)
    , languageLabel(new QLabel(tr("Project Language:"), this))
    , folderLabel(new QLabel(tr("Translations Folder:"), this))
    , includeLabel(new QLabel(tr("Include Files:"), this))
    , generateLabel(new QLabel(tr("Generate Translations Template:"), this))
    , translationsLabel(new QLabel(tr("Translations:"), this))
    , languageSelector(new BcLanguageSelector(this, false))
    , folderEdit(new BcFileLabelEdit(QString(), this))
    , hotspotsCheckBox(new QCheckBox(tr("Hotspots"), this))
    , hotspotsInfo(new BcInfoIcon(tr("This includes all media and URLs used in hotspots."), QString(), QString(), this))
    , generateButton(new QPushButton(this))
    , translationsTable(new TranslationsTable(controller, this))
{
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    folderEdit->setFileName(QString());
    folderEdit->dialogCaption = tr("Translations Folder");
    folderEdit->directoryMode = true;
    folderEdit->allowClear = false;
    if (controller && controller->project())
        folderEdit->baseFolder = controller->project()->baseFolder(true);
    folderEdit->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    folderEdit->openButton->setText(QString());

    generateButton->setIcon(QIcon(QStringLiteral(":/images/translate.png")));
    generateButton->setIconSize(QSize(24, 24));

    layout->addWidget(languageLabel, 0, 0);
    QHBoxLayout *languageRow = cellLayout(layout, 0);
    languageRow->addWidget(languageSelector);
    languageRow->addStretch();

    layout->addWidget(includeLabel, 1, 0);
    QHBoxLayout *includeRow = cellLayout(layout, 1);
    includeRow->addWidget(hotspotsCheckBox);
    includeRow->addWidget(hotspotsInfo);
    includeRow->addStretch();

    layout->addWidget(folderLabel, 2, 0);
    QHBoxLayout *folderRow = cellLayout(layout, 2);
    folderRow->addWidget(folderEdit);
    folderRow->addWidget(folderEdit->openButton);
    folderRow->addStretch();

    layout->addWidget(generateLabel, 3, 0);
    QHBoxLayout *generateRow = cellLayout(layout, 3);
    generateRow->addWidget(generateButton);
    generateRow->addStretch();

    layout->addWidget(translationsLabel, 4, 0);
    layout->addWidget(translationsTable, 5, 0, 1, 2);

    connect(languageSelector, &BcLanguageSelector::languageSelected, this,
            &BcProjectTranslationsPanel::slotEmitLanguageSelected);
    connect(hotspotsCheckBox, &QCheckBox::stateChanged, this,
            &BcProjectTranslationsPanel::slotEmitTranslationsSettingsChanged);
    connect(folderEdit, &BcFileLabelEdit::editingFinished, this,
            &BcProjectTranslationsPanel::slotEmitTranslationsFolderChanged);
    connect(folderEdit, &BcFileLabelEdit::fileDropped, this,
            &BcProjectTranslationsPanel::slotEmitTranslationsFolderChanged);
    connect(generateButton, &QPushButton::clicked, this, &BcProjectTranslationsPanel::slotGenerateTranslations);
}

void BcProjectTranslationsPanel::setTranslationsFolder(const QString &path)
{
    if (!controller || !controller->project())
        return;
    folderEdit->setFileName(path);
    translationsTable->setFolder(controller->project()->absolutePath(path, true));
}

void BcProjectTranslationsPanel::slotEmitLanguageSelected()
{
    emit languageSelected();
}

void BcProjectTranslationsPanel::slotEmitTranslationsSettingsChanged()
{
    emit translationsSettingsChanged();
}

void BcProjectTranslationsPanel::slotEmitTranslationsFolderChanged()
{
    emit translationsFolderChanged();
}

void BcProjectTranslationsPanel::slotGenerateTranslations()
{
    if (!controller)
        return;
    BcTranslationsGenerator generator;
    generator.generateProjectTemplate(controller->project());
}
