// Text on the clipboard as the skin editor pastes it: the editor's controller pastes it into
// a live skin (elements with their variables, actions, modifiers, variables, an action
// filter, or plain text as a text element), once into the selected element and once at the
// top, and the pastes are undone; the element tree's paste entry names the paste; and the
// project window's controller pastes polygons from the same text into the selected cells,
// as masks and into a polygon hotspot, and undoes them.
#include "fuzzapplication.h"
#include "fuzzskintables.h"

#include "config/bcpolygontext.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcontainer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/skintree.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QUndoStack>

namespace {

// The editor window as the controller sees it: the clipboard holds the input, and the
// properties panel has the selected element's action selected (an action filter pastes
// onto it).
class ClipboardWindow : public QObject, public BcSkinEditorWindow
{
public:
    int canvasStateView() const override { return 0; }
    int canvasTool() const override { return 0; }
    QString lastPath() const override { return QString(); }
    void setLastPath(const QString &) override {}
    QList<SkinElementActionSPtr> selectedActions() const override { return actions; }
    QList<SkinElementModifierSPtr> selectedModifiers() const override { return {}; }
    QList<SkinVariableSPtr> selectedVariables() const override { return {}; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
    QStringList chooseFiles(const QString &, const QString &) override { return {}; }
    void showWarning(const QString &, const QString &) override {}
    QString clipboardText() const override { return text; }
    QImage clipboardImage() const override { return QImage(); }
    void setClipboardText(const QString &t) override { text = t; }

    QString text;
    QList<SkinElementActionSPtr> actions;
};

// The polygon paste of the object view; text that holds no polygons is left before a
// project is made, as the controller leaves it.
void pastePolygons(const QString &text)
{
    if (!polygonsFromClipboardText(text))
        return;
    QGuiApplication::clipboard()->setText(text);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    for (int column : {0, 1}) {
        if (const BcObjectImageSPtr cell = project.imageAt(column))
            cell->selected = true;
    }
    controller.slotPastePolygons();
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    controller.slotCreateObjectElement(QStringLiteral("hotspot"), hotspot, false);
    project.setActiveObjectElement(hotspot);
    controller.slotPastePolygons();
    project.documentText();
    controller.undoStack()->setIndex(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication(true);
    ensureSkinTables();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    SkinTree::pasteEntryText(text, false);
    SkinTree::pasteEntryText(text, true);
    pastePolygons(text);

    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    model->setSize(640, 480);
    auto box = makeSkinElement<SkinElementContainer>(model);
    box->setId(QStringLiteral("box"));
    box->setParent(model->rootElement);
    auto action = std::make_shared<SkinElementAction>(box);
    box->actions.append(action);
    model->selectOnly(box);
    model->setCurrentElement(box);

    ClipboardWindow window;
    window.text = text;
    window.actions = {action};
    BcSkinController controller(model, &window);
    controller.slotPaste(true);
    controller.slotPaste(false);
    // What was pasted is written out as the skin is saved, then taken back.
    model->toXml(nullptr);
    controller.undoStack()->setIndex(0);
    return 0;
}
