// The skin editor window's hooks into the component library and the live preview:
// components made from the selection or the whole skin, the library as a graphic
// picker, and the preview window with its sizes and mobile mode.
#include "skineditor/dialogskin2.h"
#include "skineditor/dialogskin2preview.h"

#include "common/bcdialogrunner.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skin/skinelement.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/dlgcreatewidget.h"
#include "skineditor/preview/skinpreview.h"
#include "skineditor/skineditor2.h"

#include <QAction>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

// Qt's DOM classes are handles to shared nodes. The parent can therefore be passed by value, and
// what is written through the returned element lands in the document.
QDomElement componentsAppendNode(QDomDocument &document, QDomNode parent, const QString &tag)
{
    QDomElement node = document.createElement(tag);
    parent.appendChild(node);
    return node;
}

} // namespace

void DialogSkin2::wireComponentsAndPreview()
{
    connect(m_componentSkinAction, &QAction::triggered, this, &DialogSkin2::widgetFromSkin);
    connect(m_componentSelectionAction, &QAction::triggered, this, &DialogSkin2::widgetFromSelection);
    connect(m_livePreviewAction, &QAction::triggered, this, [this] { m_preview->showLivePreview(); });
    // One connection to the menu covers its entries, since QMenu::triggered hands over the chosen
    // action.
    connect(m_livePreviewButton->menu(), &QMenu::triggered, this, &DialogSkin2::slotPreviewSizeSelected);
    // Only the starting state is set here; widgetFromSelection() tests the selection again when it
    // runs.
    m_componentSelectionAction->setEnabled(!m_model->selectedElements.isEmpty());
    connectInsertion();
}

// Creates the window on the first call and returns the same one afterwards, so the connections
// below are made once. The editor window is its parent and deletes it. The library's contents are
// not loaded here; callers that need them go through componentLibrary().
DialogSkinWidgets *DialogSkin2::componentsToolbox()
{
    if (!m_componentsToolbox) {
        m_componentsToolbox = new DialogSkinWidgets(m_project.lock(), m_model, this);
        connect(m_componentsToolbox, &QDialog::finished, this, &QWidget::raise);
        // "Add Component to Skin" and a double-click give no place: the component goes
        // where it covers nothing already placed.
        connect(m_componentsToolbox, &DialogSkinWidgets::signalInsertWidgetIntoSkin, this,
                [this](const SkinElementSPtr &parent, const QString &file, int x, int y) {
                    // A null parent together with (0, 0) stands for "no place given". A drop at
                    // (40, 25), or one onto a parent element, passes false and keeps its
                    // coordinates.
                    insertComponent(parent, file, x, y, !parent && x == 0 && y == 0);
                });
        connect(m_componentsToolbox, &DialogSkinWidgets::signalInsertIconIntoSkin, this,
                &DialogSkin2::slotAddDragDropIcon);
        connect(m_componentsToolbox, &DialogSkinWidgets::signalInsertLottieIntoSkin, this,
                &DialogSkin2::slotAddDragDropLottie);
    }
    return m_componentsToolbox;
}

DialogSkinWidgets *DialogSkin2::componentLibrary()
{
    componentsToolbox();
    if (!m_componentLibraryLoaded) {
        // Set before loading starts, so that a call arriving during the load gets the window back
        // instead of loading a second time.
        m_componentLibraryLoaded = true;
        m_componentsToolbox->loadLibrary();
    }
    return m_componentsToolbox;
}

void DialogSkin2::widgetsToolboxPickGraphic(PickGraphicType type)
{
    DialogSkinWidgets *library = componentLibrary();
    // The mode is set before show(), so the window comes up already as a picker.
    library->setPickGraphicMode(type);
    library->show();
    library->activateWindow();
    library->raise();
}

// Builds a skin document with an "elements" node first and the variables after it. With
// selectionOnly it holds the topmost selected elements, moved to a common origin, and only the
// variables they use; otherwise it holds the whole skin unmoved.
QByteArray DialogSkin2::componentXml(bool selectionOnly) const
{
    // An empty ElementType table is the sign that the enumeration tables have not been filled yet;
    // that has to happen before elements are saved.
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    QDomElement elements = componentsAppendNode(document, root, QStringLiteral("elements"));
    // One counter is handed to each save() call below, so counting runs on from element to element
    // instead of starting over.
    int counter = 0;
    QStringList usedNames;
    if (selectionOnly) {
        usedNames = m_controller->collectUsedVariables();
        // The component's origin is the top left of everything selected.
        int left = 100000;
        // The large start values give way to the first element visited. Elements at (120, 80) and
        // (150, 60) give left 120 and top 60, a corner that need not belong to one single element.
        int top = 100000;
        QList<SkinElementSPtr> tops;
        skinBreadthFirst(m_model->rootElement, [&](const SkinElementSPtr &element) {
            if (element == m_model->rootElement)
                return;
            const bool selected = m_model->selectedElements.contains(element);
            // Descendants of selected elements count for the origin too, as a child may reach
            // further left or up than its parent. Only a selected element without a selected
            // ancestor enters tops, so a child selected along with its group is not listed beside
            // it again.
            const bool inSelection = m_model->hasSelectedAncestor(element);
            if (!selected && !inSelection)
                return;
            left = std::min(left, int(element->absoluteX()));
            top = std::min(top, int(element->absoluteY()));
            if (selected && !inSelection)
                tops.append(element);
        });
        constexpr int percentUnit = 1;
        for (const SkinElementSPtr &element : std::as_const(tops)) {
            VlmConfigSkinElement node(componentsAppendNode(document, elements, QStringLiteral("element")));
            element->save(&node, nullptr, &counter);
            const float x = element->absoluteX();
            const float y = element->absoluteY();
            // Only an unanchored element strictly inside the canvas is moved: with left at 100, an
            // x of 130 becomes 30. Anchored ones, those outside and values in percent keep their
            // own numbers, since a pixel offset means nothing to them. The test stands after
            // save(), so that these values are the last ones written.
            const bool inside = element->anchor == 0 && x > 0 && x < m_model->width && y > 0 && y < m_model->height;
            SkinElement::XValue.write(node, inside && element->xUnit() != percentUnit ? double(int(x) - left) : element->xValue());
            SkinElement::YValue.write(node, inside && element->yUnit() != percentUnit ? double(int(y) - top) : element->yValue());
        }
    } else {
        // The root itself is left out; its children become the component's top level.
        for (const SkinElementSPtr &child : std::as_const(m_model->rootElement->children)) {
            VlmConfigSkinElement node(componentsAppendNode(document, elements, QStringLiteral("element")));
            child->save(&node, nullptr, &counter);
        }
    }
    for (const SkinVariableSPtr &variable : std::as_const(m_model->variables)) {
        if (selectionOnly && !usedNames.contains(variable->name))
            continue;
        VlmConfigSkinVariable node(componentsAppendNode(document, root, QStringLiteral("variable")));
        saveVariable(*variable, &node);
    }
    // The XML declaration is put in front by hand, because the document was built without such a
    // node.
    return QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n") + document.toByteArray(2);
}

void DialogSkin2::createComponent(bool selectionOnly)
{
    // The XML and the picture are taken together before the dialog runs, so both show the same
    // state of the skin.
    const QByteArray xml = componentXml(selectionOnly);
    const QImage picture = m_canvas->renderToImage(selectionOnly);
    DialogSkinWidgets *library = componentLibrary();
    DlgCreateWidget dialog(xml, picture, library, this);
    connect(&dialog, &DlgCreateWidget::createWidget, library, &DialogSkinWidgets::createWidget);
    connect(&dialog, &DlgCreateWidget::createCategory, library, qOverload<const QString &>(&DialogSkinWidgets::addCategory));
    // The dialog lives on the stack, so the run has to end before this method returns. Its signals
    // reach the library while it is open.
    BcDialogRunner::current()->run(&dialog);
}

void DialogSkin2::widgetFromSelection()
{
    // Without elements componentXml() would have no origin to compute and would give an empty
    // component.
    if (m_model->selectedElements.isEmpty())
        return;
    createComponent(true);
}

void DialogSkin2::widgetFromSkin()
{
    createComponent(false);
}

SkinPreview *DialogSkin2::livePreview() const
{
    return m_preview->livePreview();
}

void DialogSkin2::slotPreviewSizeSelected(QAction *action)
{
    m_preview->previewSizeSelected(action);
}
