#include "skineditor/skinproperties.h"

#include "skin/skinelement.h"
#include "skineditor/bcskincontroller.h"
#include "skineditor/skinelementproperty.h"
#include "common/bcmessagebox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>

SkinProperties::SkinProperties(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                               QWidget *parent, QScrollArea *scrollArea)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
    , m_scrollArea(scrollArea)
    , m_summary(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_summary);
    layout->addStretch();
    slotUpdateProperties();
}

bool SkinProperties::validateElementId(const QString &id)
{
    if (!id.contains(QLatin1Char('\n')) && id.size() <= 50)
        return true;
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                      tr("The Element ID cannot contain line breaks, and can only be 50 characters long."),
                      QMessageBox::Ok, nullptr);
    return false;
}

void SkinProperties::slotUpdateProperties()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const QList<SkinElementSPtr> &selection = model->selectedElements;
    if (selection.isEmpty())
        m_summary->setText(tr("Skin: %1 x %2").arg(model->width).arg(model->height));
    else if (selection.size() == 1)
        m_summary->setText(tr("Element \"%1\"").arg(selection.first()->id()));
    else
        m_summary->setText(tr("%n elements selected", nullptr, int(selection.size())));
}

void SkinProperties::slotSkinChanged()
{
    slotUpdateProperties();
}

void SkinProperties::setSoloMode(bool solo)
{
    m_soloMode = solo;
}

void SkinProperties::slotShowPrevNextPane(bool)
{
}

void SkinProperties::slotShowActions()
{
}

void SkinProperties::slotShowModifiers()
{
}

void SkinProperties::openTextEdit()
{
}

namespace skinproperties {

const SkinElementProperty *colorRow(SkinProperties::PropertiesElements property)
{
    const SkinElementProperty *row = SkinElementProperty::find(property);
    return row && row->type == SkinPropertyType::Color ? row : nullptr;
}

} // namespace skinproperties

std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property)
{
    const SkinElementProperty *row = skinproperties::colorRow(property);
    if (!row || !row->belongsTo(element))
        return std::nullopt;
    return row->value(element).value<QColor>();
}

bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color)
{
    const SkinElementProperty *row = skinproperties::colorRow(property);
    return row && row->setValue(element, color);
}

bool actionTypeTargetsElement(int type)
{
    return (type >= 16 && type <= 24) || (type >= 28 && type <= 35) || (type >= 43 && type <= 45)
           || type == 77 || (type >= 81 && type <= 84) || type == 87;
}

bool actionTypeTargetsSound(int type)
{
    return (type >= 46 && type <= 51) || (type >= 54 && type <= 58) || type == 63;
}

QString modifierSourceName(int source)
{
    static const char *const names[] = {"Pan",  "Pan North", "cos(Pan)", "Tilt",    "cos(Tilt)", "FoV", "tan(FoV)",
                                        "Zoom", "Mouse X",   "Mouse Y",  "Loading", "Roll"};
    if (source == 0)
        return QCoreApplication::translate("SkinProperties", "None");
    if (source < 1 || source > int(std::size(names)))
        return QString();
    return QCoreApplication::translate("SkinProperties", names[source - 1], "modifier");
}

QString modifierTargetName(int target)
{
    static const char *const names[] = {"Rotate", "Scale", "Scale X", "Scale Y", "Move X", "Move Y"};
    if (target == 0)
        return QCoreApplication::translate("SkinProperties", "None");
    if (target < 1 || target > int(std::size(names)))
        return QString();
    return QCoreApplication::translate("SkinProperties", names[target - 1], "modifier");
}
