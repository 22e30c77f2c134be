/*
 * Lays out the editors of a PDF element and binds each to its property, for elements of the PDF
 * type only. The file row comes first, then check boxes generated from a table of options, then
 * the start page and the unload choice. The toolbar check box also controls the rows that depend
 * on it: the constructor collects them in m_toolbarRows, and toolbarChanged enables or disables
 * them together.
 */
#include "skineditor/properties/skinpdfsection.h"

#include "common/bcfilelabeledit.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementpdf.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinmediarows.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

using namespace skinpropertiesbinding;
using namespace skinmediarows;
using namespace skinsectioneditors;

SkinPdfSection::SkinPdfSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionPdf);
    QGridLayout *grid = this->grid(SkinProperties::SectionPdf);
    grid->setColumnStretch(2, 10);
    auto isPdf = [](const SkinElement &element) { return element.typeId() == SkinTypePdf; };

    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("File:")), 15, body), 0, 0);
    const MediaFileRow file =
        mediaFileRow(SkinProperties::tr("PDF File"), QStringLiteral("*.pdf"), lastPath(), editorWindow(), body);
    nameAfter(file.field, PropPdfFile);
    grid->addWidget(file.row, 0, 1, 1, 3);
    BcWarningIcon *missing = file.missing;
    BcFileLabelEdit *field = file.field;
    // The icon is looked up again each time the field shows a value, because the warning belongs
    // to the current element and not to the path in the field.
    bindElement(showingAlso(BcBoundWidget::of(field), {},
                            [this, missing] {
                                missing->setVisible(currentElementWarns(model(), SkinElementWarning::MissingPdfFile));
                            }),
                [field, missing] {
                    // With no single path to show, a warning about one element's file would
                    // mislead, so the icon goes too.
                    field->clear();
                    missing->hide();
                },
                PropPdfFile, isPdf);

    // One check box row: group is the heading in column 0, null when the row continues the group
    // above; label and box take columns 1 and 2. The strings are only marked for translation here
    // and are translated by tr in the loop.
    struct Option
    {
        const char *group;
        const char *label;
        PropertiesElements property;
    };
    const Option options[] = {
        {QT_TRANSLATE_NOOP("SkinProperties", "Toolbar:"), QT_TRANSLATE_NOOP("SkinProperties", "Enabled:"), PropPdfToolbar},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Sidebar:"), PropPdfSidebar},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Text Search:"), PropPdfTextSearch},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Allow Fullscreen:"), PropPdfAllowFullscreen},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Allow Printing:"), PropPdfAllowPrinting},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Allow Download:"), PropPdfAllowDownload},
        {nullptr, QT_TRANSLATE_NOOP("SkinProperties", "Additional Tools:"), PropPdfTools},
        {QT_TRANSLATE_NOOP("SkinProperties", "External Links:"), QT_TRANSLATE_NOOP("SkinProperties", "Enabled:"),
         PropPdfEnableLinks},
    };
    // Row 0 holds the file, and the eight options fill rows 1 to 8. The start page and loading
    // rows below use the fixed numbers 9 and 10, so adding an option means moving both.
    int row = 1;
    for (const Option &option : options) {
        if (option.group)
            grid->addWidget(new QLabel(SkinProperties::tr(option.group), body), row, 0);
        auto *label = new QLabel(SkinProperties::tr(option.label), body);
        grid->addWidget(label, row, 1);
        auto *box = new QCheckBox(body);
        nameAfter(box, option.property);
        grid->addWidget(box, row, 2);
        if (option.property == PropPdfToolbar) {
            m_toolbar = box;
            // The options follow the toolbar before the edit goes out.
            connect(box, &QCheckBox::stateChanged, this, &SkinPdfSection::toolbarChanged);
        } else if (option.property != PropPdfEnableLinks) {
            // Labels are collected with their boxes so that both grey out. External links are left
            // out and stay available while the toolbar is off.
            m_toolbarRows << label << box;
        }
        // Qt runs a signal's slots in the order they were connected, so this has to stay below the
        // toolbar's connect.
        bindElement(boundFlag(box), mixedFlag(box), option.property, isPdf);
        ++row;
    }

    grid->addWidget(new QLabel(SkinProperties::tr("Start Page:"), body), 9, 0);
    // Needs no parent here, as mediaBoxed moves it into its row.
    auto *startPage = new QSpinBox;
    // A spin box clamps what it is given, so 0 becomes 1 and 1200 becomes 999.
    startPage->setRange(1, 999);
    nameAfter(startPage, PropPdfStartPage);
    grid->addWidget(mediaBoxed(startPage, body), 9, 1, 1, 2);
    bindElement(BcBoundWidget::of(startPage), mixedNumber(startPage), PropPdfStartPage, isPdf);

    grid->addWidget(new QLabel(SkinProperties::tr("Loading:"), body), 10, 0);
    const WrappingCheckBox loading = wrappingCheckBox(SkinProperties::tr("Unload PDF document on hide"), body);
    QCheckBox *unload = loading.box;
    grid->addWidget(loading.row, 10, 1, 1, 2);
    bindElement(boundFlag(unload), mixedFlag(unload), PropPdfUnloadOnHide, isPdf);
    // Gives the dependent rows their first state, since they otherwise change only when the
    // toolbar box does. It must follow the loop, which sets m_toolbar.
    toolbarChanged();
    new SkinGridStacker(grid, &panel);
}

// Only a full check counts as on; a partially checked box, as a tristate box can be, disables the
// rows just as an unchecked one does.
void SkinPdfSection::toolbarChanged()
{
    const bool on = m_toolbar->checkState() == Qt::Checked;
    for (QWidget *widget : std::as_const(m_toolbarRows))
        widget->setEnabled(on);
}
