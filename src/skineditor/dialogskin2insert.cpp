// The skin editor window's insertion of ready-made pieces: skin components from the
// library or a dropped component file, icons with their over and active pictures,
// Lottie animations, and node markers copied from the skin's marker template. Every
// change goes through the controller, so each insertion is one undo step.
#include "skineditor/dialogskin2.h"

#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementmarker.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskinsearch.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skintree.h"

#include <QAbstractButton>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

namespace {

constexpr int insertPercentUnit = 1;
// The newest component format this program writes; a higher one comes from a newer program.
constexpr int insertNewestComponentVersion = 3;

// A component element dropped at (x, y): a top-left anchored element moves by the drop
// offset from the place it stores; any other element goes onto the drop point, its
// anchor set again so that it keeps that place.
void insertPlaceAtDrop(SkinElement &element, double storedX, double storedY, int x, int y)
{
    if (element.anchor == 0) {
        element.setAbsoluteX(float(storedX + x));
        element.setAbsoluteY(float(storedY + y));
        return;
    }
    element.setAbsoluteX(float(x));
    element.setAbsoluteY(float(y));
    element.setAnchor(element.anchor);
}

// Components of formats 0 and 1 kept their places in the older conventions: format 0
// stored percentages as absolute places, format 1 in the element's own unit, and other
// anchors through the older position rule.
void insertKeepOlderPlace(SkinElement &element, int version, double storedX, double storedY, int x, int y)
{
    if (element.anchor != 0) {
        element.setXFromLegacy(float(storedX));
        element.setYFromLegacy(float(storedY));
        return;
    }
    if (element.xUnit() != insertPercentUnit)
        element.setAbsoluteX(float(storedX + x));
    else if (version == 0)
        element.setAbsoluteX(float(storedX));
    else
        element.setCssX(float(storedX));
    if (element.yUnit() != insertPercentUnit)
        element.setAbsoluteY(float(storedY + y));
    else if (version == 0)
        element.setAbsoluteY(float(storedY));
    else
        element.setCssY(float(storedY));
}

} // namespace

void DialogSkin2::connectInsertion()
{
    connect(m_canvas, &SkinEditor2::signalAddDragDropWidget, this, &DialogSkin2::slotAddDragDropWidget);
    connect(m_canvas, &SkinEditor2::signalAddDragDropIcon, this, &DialogSkin2::slotAddDragDropIcon);
    connect(m_canvas, &SkinEditor2::signalAddDragDropLottie, this, &DialogSkin2::slotAddDragDropLottie);
    connect(m_canvas, &SkinEditor2::signalAddDragDropMarker, this, &DialogSkin2::slotAddDragDropMarker);
    connect(m_tree, &SkinTree::signalAddDragDropWidget, this, &DialogSkin2::slotAddDragDropWidget);
    connect(m_tree, &SkinTree::signalAddDragDropIcon, this, &DialogSkin2::slotAddDragDropIcon);
    connect(m_tree, &SkinTree::signalAddDragDropLottie, this, &DialogSkin2::slotAddDragDropLottie);
}

void DialogSkin2::slotAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y)
{
    DialogSkinWidgets *library = componentsToolbox();
    // A version that is not a number reads as 0, the oldest format.
    const int version = library->widgetVersion(file).trimmed().toInt();
    if (version > insertNewestComponentVersion)
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("This skin component was created with a newer version of Vistaloom.\nSome features may "
                             "not work."),
                          QMessageBox::Ok, this);
    const bool altHeld = keyboardModifiers().testFlag(Qt::AltModifier);
    const QDomDocument document = library->widgetDocument(file);
    const QDomNode list = document.documentElement().firstChild();
    if (!list.hasChildNodes()) {
        // The library lists a component by its info alone; only now does its content show.
        const QString reason = !QFileInfo(file).isFile() ? tr("the file does not exist.")
                               : document.isNull() ? tr("its component.xml is missing or is not well-formed XML.")
                                                   : tr("it holds no elements.");
        BcMessageBox::ask(QMessageBox::Warning, tr("Insert Component"),
                          tr("The component \"%1\" cannot be inserted: %2")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).fileName()), reason),
                          QMessageBox::Ok, this);
        return;
    }
    if (!parent)
        parent = m_model->rootElement;
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();

    QList<SkinElementSPtr> inserted;
    QMap<QString, QString> idRenames;
    for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        VlmConfigSkinElement node(child.toElement());
        const SkinElementSPtr element = readSkinElement(parent, &node, nullptr);
        if (!element)
            continue;
        const double storedX = SkinElement::XValue.read(node);
        const double storedY = SkinElement::YValue.read(node);
        const bool keep = altHeld || (x == 0 && y == 0) || element->xUnit() == insertPercentUnit
                          || element->yUnit() == insertPercentUnit;
        if (!keep)
            insertPlaceAtDrop(*element, storedX, storedY, x, y);
        else if (version < 2)
            insertKeepOlderPlace(*element, version, storedX, storedY, x, y);
        if (version < 2) {
            skinBreadthFirst(element, [&](const SkinElementSPtr &inner) {
                upgradeElementGeometry(m_model.get(), inner, inner != element);
            });
        }
        // Every id of the new subtree that the skin already has gets a new one, not only
        // the top element's: two elements of one id would make the skin's references
        // ambiguous.
        BcSkinSearch::collectIdRenames(*m_model, element, idRenames);
        element->setParent(nullptr);
        inserted.append(element);
    }

    QList<SkinVariableSPtr> variables;
    for (QDomNode child = list.nextSibling(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        auto variable = std::make_shared<SkinVariable>();
        VlmConfigSkinVariable node(child.toElement());
        readVariable(*variable, &node);
        variables.append(variable);
    }

    // A component variable whose name the skin has takes the first free "<name>_<n>";
    // names the component brings itself count as taken, so that two of its variables
    // never end under one name.
    QStringList takenNames;
    for (const SkinVariableSPtr &variable : std::as_const(variables))
        takenNames.append(variable->name);
    QHash<const SkinVariable *, QString> newNames;
    QSet<const SkinVariable *> sameType;
    QString collisionList;
    for (const SkinVariableSPtr &variable : std::as_const(variables)) {
        const SkinVariableSPtr existing = m_model->findVariable(variable->name);
        if (!existing)
            continue;
        QString candidate;
        for (int n = 1;; ++n) {
            candidate = QStringLiteral("%1_%2").arg(variable->name).arg(n);
            if (!m_model->findVariable(candidate) && !takenNames.contains(candidate))
                break;
        }
        takenNames.append(candidate);
        newNames.insert(variable.get(), candidate);
        if (existing->type == variable->type) {
            sameType.insert(variable.get());
            collisionList += QStringLiteral("%1\n").arg(variable->name);
        }
    }
    bool renameSameType = false;
    if (!sameType.isEmpty()) {
        QMessageBox box(QMessageBox::Question, tr("Variable Collision"),
                        tr("The component needs to add variables that are already defined in your skin:\n%1Do you "
                           "want to rename the variables in the component, or let it use the variables in your skin?")
                            .arg(collisionList),
                        QMessageBox::NoButton, this);
        QAbstractButton *renameButton = box.addButton(tr("Rename variable(s)"), QMessageBox::YesRole);
        box.addButton(tr("Use skin variable(s)"), QMessageBox::NoRole);
        BcDialogRunner::current()->run(&box);
        renameSameType = box.clickedButton() == renameButton;
    }
    if (!newNames.isEmpty()) {
        BcSkinSearch search(m_model);
        for (auto it = variables.begin(); it != variables.end();) {
            const QString newName = newNames.value(it->get());
            if (newName.isEmpty()) {
                ++it;
            } else if (sameType.contains(it->get()) && !renameSameType) {
                // The skin's variable of that name serves the component.
                it = variables.erase(it);
            } else {
                search.renameVariable((*it)->name, newName, inserted);
                (*it)->name = newName;
                ++it;
            }
        }
    }
    if (!idRenames.isEmpty())
        BcSkinSearch(m_model).renameElementIds(idRenames, inserted);

    m_controller->slotBeginUndoMacro(tr("Insert Component"));
    for (const SkinElementSPtr &element : std::as_const(inserted))
        m_controller->slotPasteElement(element, parent, QString());
    for (const SkinVariableSPtr &variable : std::as_const(variables))
        m_controller->slotCreateVariable(variable);
    m_controller->slotEndUndoMacro();
    activateWindow();
    m_canvas->setFocus();
    slotSelectionChanged();
}

void DialogSkin2::slotAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return;
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    QString normal;
    QString over;
    QString active;
    findIconStateFiles(info, normal, over, active);
    if (info.suffix() == QLatin1String("svg"))
        m_controller->slotAddDragDropSvgIcon(parent, normal, over, active, x, y);
    else
        m_controller->slotAddDragDropImageIcon(parent, normal, over, active, x, y);
}

void DialogSkin2::slotAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y)
{
    if (!QFileInfo(file).isFile())
        return;
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    m_controller->slotAddDragDropLottie(parent, file, x, y);
}

void DialogSkin2::slotAddDragDropMarker(SkinElementSPtr, QString nodeId, int x, int y)
{
    const SkinElementSPtr markerTemplate = m_model->rootElement->findElement(QStringLiteral("markertemplate"), false);
    if (!markerTemplate || markerTemplate->typeId() != SkinTypeMarker) {
        BcMessageBox::ask(QMessageBox::Warning, tr("No Marker Template"),
                          tr("You need to define a marker template with the element id 'markertemplate'!"),
                          QMessageBox::Ok, this);
        return;
    }
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    // The copy is made through the element's own file form, so that it takes everything
    // the template holds (children, actions, logic) as a saved skin would.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    QDomElement element = document.createElement(QStringLiteral("element"));
    root.appendChild(element);
    VlmConfigSkinElement node(element);
    int counter = 0;
    markerTemplate->save(&node, nullptr, &counter);
    SkinElement::XValue.write(node, double(markerTemplate->absoluteX()));
    SkinElement::YValue.write(node, double(markerTemplate->absoluteY()));

    // The marker goes into the current element, wherever it was dropped.
    const SkinElementSPtr parent = m_model->currentElement() ? m_model->currentElement() : m_model->rootElement;
    m_model->clearSelection();
    if (parent != m_model->rootElement)
        m_model->addToSelection(parent);
    const SkinElementSPtr copy = readSkinElement(parent, &node, nullptr);
    auto *marker = dynamic_cast<SkinElementMarker *>(copy.get());
    if (!marker) {
        if (copy)
            copy->setParent(nullptr);
        return;
    }
    copy->setAbsoluteX(float(x));
    copy->setAbsoluteY(float(y));
    copy->setParent(nullptr);
    marker->nodeId = nodeId;
    // "{node3}" names its marker "marker_node3".
    copy->setId(QStringLiteral("marker_") + nodeId.mid(1, nodeId.size() - 2));
    copy->visible = true;
    m_controller->slotPasteElement(copy, parent, tr("Create Marker from Tour Node"));
}
