/*
 * Builds the form for external content and ties its fields to properties of the element. The
 * constructor lays the fields out in a grid, binds them with a shared type filter and finally
 * hands the grid to a SkinGridStacker, which rearranges it for narrow panels. When an element is
 * about to be shown, prepareElement adjusts the one field that depends on another value, the
 * scrollbars box.
 */
#include "skineditor/properties/skinexternalsection.h"

#include "common/bcanchorwidget.h"
#include "skin/skinelementexternal.h"
#include "skineditor/logic/urldroplineedit.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

SkinExternalSection::SkinExternalSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionExternal);
    QGridLayout *grid = this->grid(SkinProperties::SectionExternal);
    // Must be set before the stacker is made at the end: it records the column stretches then and
    // puts them back whenever it returns to the side-by-side layout.
    grid->setColumnStretch(1, 10);
    const auto isExternal = ofType(SkinTypeExternal);

    // The address takes a line of its own under its label: it is long, and the label
    // with its logic button would widen the first column beyond the panel.
    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("External URL:")), 13, body), 0, 0, 1, -1,
                    Qt::AlignLeft);
    auto *url = new UrlDropLineEdit(body);
    url->setObjectName(QStringLiteral("externalUrl"));
    grid->addWidget(url, 1, 0, 1, -1);
    bindElement(boundLineEdit(url, &QLineEdit::textEdited), mixedText(url), PropExternalUrl, isExternal);

    grid->addWidget(new QLabel(SkinProperties::tr("Loading:"), body), 2, 0);
    auto *unload = new QCheckBox(SkinProperties::tr("Unload content on hide"), body);
    grid->addLayout(containerRow({unload}), 2, 1, 1, -1);
    bindElement(boundFlag(unload), mixedFlag(unload), PropExternalUnloadOnHide, isExternal);

    grid->addWidget(new QLabel(SkinProperties::tr("Content Scaling:"), body), 3, 0);
    auto *scaling = new QComboBox(body);
    const QString scalings[] = {SkinProperties::tr("None"),       SkinProperties::tr("Min"),
                                SkinProperties::tr("Max"),        SkinProperties::tr("Horizontal"),
                                SkinProperties::tr("Vertical"),   SkinProperties::tr("Fill")};
    // Each entry carries its index as item data, so the order of the names decides the numbers:
    // None is 0, Fill is 5. Reordering the names would change what a number means.
    for (int i = 0; i < int(std::size(scalings)); ++i)
        scaling->addItem(scalings[i], i);
    grid->addLayout(containerRow({scaling}), 3, 1, 1, 2);
    bindElement(BcBoundWidget::of(scaling), mixedCombo(scaling), PropExternalScaling, isExternal);

    auto *enlarge = new QCheckBox(SkinProperties::tr("Never enlarge"), body);
    grid->addWidget(enlarge, 4, 1, 1, 2);
    bindElement(boundFlag(enlarge), mixedFlag(enlarge), PropExternalEnlarge, isExternal);

    auto *clip = new QCheckBox(SkinProperties::tr("Clip content"), body);
    clip->setObjectName(QStringLiteral("externalClip"));
    m_scrollbars = new QCheckBox(SkinProperties::tr("Scrollbars"), body);
    m_scrollbars->setObjectName(QStringLiteral("externalScrollbars"));
    // One above the other, so the section fits the panel's width.
    grid->addWidget(clip, 5, 1, 1, 2);
    grid->addWidget(m_scrollbars, 6, 1, 1, 2);
    bindElement(boundFlag(clip), mixedFlag(clip), PropExternalClip, isExternal);
    bindElement(boundFlag(m_scrollbars), mixedFlag(m_scrollbars), PropExternalScrollbars, isExternal);

    auto *alignment = new BcAnchorWidget(body);
    // Label and anchor share one inner layout, which the stacker moves as a single cell, so they
    // stay beside each other even when stacked.
    grid->addLayout(containerRow({new QLabel(SkinProperties::tr("Alignment:"), body), alignment}), 7, 1, 1, 2);
    bindElement(boundAnchor(alignment), [alignment] { alignment->setId(-1); }, PropExternalAlignment, isExternal);

    grid->addWidget(new QLabel(SkinProperties::tr("Alternative Text:"), body), 8, 0);
    auto *altText = new QLineEdit(body);
    grid->addWidget(altText, 8, 1, 1, -1);
    bindElement(boundLineEdit(altText, &QLineEdit::textEdited), mixedText(altText), PropExternalAltText, isExternal);
    // Comes last because the stacker copies the grid's cells in its constructor and re-adds just
    // those; a widget added later would drop out of the layout at the next rearrangement. The
    // panel owns it as its parent.
    new SkinGridStacker(grid, &panel);
}

void SkinExternalSection::prepareElement(const SkinModel2 &, const SkinElementSPtr &reference)
{
    // The cast gives null for a null reference, so typeId() is read only on a real element. For
    // other types the box keeps the state it had.
    if (const auto *external = dynamic_cast<const SkinElementExternal *>(reference.get());
        external && reference->typeId() == SkinTypeExternal)
        m_scrollbars->setEnabled(external->externalClip);
}
