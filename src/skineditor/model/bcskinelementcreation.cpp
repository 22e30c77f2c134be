/*
 * Turns canvas tools, imported files, dropped media and pasted elements into new skin elements,
 * all through commands on the undo stack. The entry points either hand pushCommand a lambda that
 * builds one command, or use inMacro so that several commands undo as one step. Data is set on a
 * create command before it is pushed, since QUndoStack::push runs the command at once. Follow-up
 * changes use a scratch element that carries the new values and a ModifyElementsUndoCommand that
 * names the property, so they have to come after the push that makes the element.
 */
#include "skineditor/model/bcskinelementcreation.h"

#include "common/boundary/bcoutsidefile.h"

#include "skin/skinelement.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementvideo.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinelementlogicblock.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/converttobuttonundocommand.h"
#include "skineditor/model/createmodifylogicblockundocommand.h"
#include "skineditor/model/elementundocommands.h"
#include "skineditor/model/modifyelementsundocommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>

void BcSkinElementCreation::pasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element)
            return nullptr;
        return bcskincontroller::withText(new PasteElementUndoCommand(model, element, parent), text);
    });
}

// Hands the file's bytes back untouched in bytes and reads the size from a trimmed copy. False
// means the file could not be read. Content that is no JSON object still returns true and leaves w
// and h as the caller set them, so the callers start both at 0.
bool BcSkinElementCreation::getLottieData(const QString &path, QByteArray &bytes, int &w, int &h)
{
    if (!BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &bytes))
        return false;
    // Text before the first brace (a byte-order mark, a comment) and after the last one
    // is no part of the animation's JSON.
    QByteArray json = bytes;
    const int first = int(json.indexOf('{'));
    if (first > 0)
        json = json.mid(first);
    // With no closing brace lastIndexOf gives -1, the copy is cut to length 0, and the parse below
    // yields no object. In {"w":5} x the last brace is at index 6, so 7 characters stay.
    json.truncate(int(json.lastIndexOf('}')) + 1);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return true;
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("w")))
        w = object.value(QLatin1String("w")).toInt();
    if (object.contains(QLatin1String("h")))
        h = object.value(QLatin1String("h")).toInt();
    return true;
}

namespace bcskincontroller {

// The strings stay untranslated here, because QT_TRANSLATE_NOOP only marks them for the
// translation files. createToolText translates them on use, so the context named in the table must
// match the class whose tr it calls.
struct CreateToolTexts {
    SkinEditorTools::ElementTool tool;
    const char *one;
    // Null for a tool without a plural text; createToolText then falls back to one, whatever the
    // count.
    const char *several;
};

// The undo texts of the tools; the file tools name one or several elements.
const CreateToolTexts createToolTexts[] = {
    {SkinEditorTools::Rectangle, QT_TRANSLATE_NOOP("BcSkinController", "Create Rectangle"), nullptr},
    {SkinEditorTools::Text, QT_TRANSLATE_NOOP("BcSkinController", "Create Text Element"), nullptr},
    {SkinEditorTools::External, QT_TRANSLATE_NOOP("BcSkinController", "Create External Element"), nullptr},
    {SkinEditorTools::HotspotTemplate, QT_TRANSLATE_NOOP("BcSkinController", "Create Hotspot Template"), nullptr},
    {SkinEditorTools::Marker, QT_TRANSLATE_NOOP("BcSkinController", "Create Marker Element"), nullptr},
    {SkinEditorTools::Video, QT_TRANSLATE_NOOP("BcSkinController", "Create Video Element"), nullptr},
    {SkinEditorTools::Seekbar, QT_TRANSLATE_NOOP("BcSkinController", "Create Seekbar Element"), nullptr},
    {SkinEditorTools::Pdf, QT_TRANSLATE_NOOP("BcSkinController", "Create PDF Element"), nullptr},
    {SkinEditorTools::Code, QT_TRANSLATE_NOOP("BcSkinController", "Create Code Element"), nullptr},
    {SkinEditorTools::Container, QT_TRANSLATE_NOOP("BcSkinController", "Create Container"), nullptr},
    {SkinEditorTools::ScrollArea, QT_TRANSLATE_NOOP("BcSkinController", "Create Scroll Area"), nullptr},
    {SkinEditorTools::Timer, QT_TRANSLATE_NOOP("BcSkinController", "Create Timer"), nullptr},
    {SkinEditorTools::Cloner, QT_TRANSLATE_NOOP("BcSkinController", "Create Cloner"), nullptr},
    {SkinEditorTools::Image, QT_TRANSLATE_NOOP("BcSkinController", "Create Image Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Image Elements")},
    {SkinEditorTools::Button, QT_TRANSLATE_NOOP("BcSkinController", "Create Button"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Buttons")},
    {SkinEditorTools::Svg, QT_TRANSLATE_NOOP("BcSkinController", "Create SVG Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create SVG Elements")},
    {SkinEditorTools::Lottie, QT_TRANSLATE_NOOP("BcSkinController", "Create Lottie Animation Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Lottie Animation Elements")},
};

// Searches the table for the tool's row; a tool without a row gives an empty string. Three files
// with the Image tool give "Create Image Elements", a single file gives "Create Image Element".
QString createToolText(SkinEditorTools::ElementTool tool, int count)
{
    for (const CreateToolTexts &row : createToolTexts) {
        if (row.tool == tool)
            return BcSkinController::tr(count > 1 && row.several ? row.several : row.one);
    }
    return QString();
}

// An SVG document's view box size, fitted into 1024 x 1024 when a side is larger.
QSize svgImportSize(const QByteArray &svg)
{
    QSize size = QSvgRenderer(svg).viewBox().size();
    // Only larger documents are scaled; smaller ones are not enlarged. A view box of 2048 x 512
    // becomes 1024 x 256, which keeps its proportions.
    if (size.width() > 1024 || size.height() > 1024)
        size = size.scaled(1024, 1024, Qt::KeepAspectRatio);
    return size;
}

// A block that hides the element while one condition holds ("equal" to compareValue):
// a new timer while it is not active, a hotspot's custom image while it has no content.
SkinElementLogicBlockSPtr hidingBlock(const SkinElementSPtr &element, SkinLogicTrigger trigger,
                                      const QString &compareValue, const QString &placeholder = QString())
{
    // Built from the outside in, because each part is given a plain pointer to the one that holds
    // it; the parts are then linked from the inside out with addCondition and addExpression.
    auto block = std::make_shared<SkinElementLogicBlock>(element, LogicVisible);
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), LogicVisible);
    expression->newValue = QStringLiteral("false");
    auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
    condition->logicTrigger = static_cast<int>(trigger);
    condition->logicComparison = static_cast<int>(SkinLogicComparison::Equal);
    condition->compareValue = compareValue;
    condition->placeholderName = placeholder;
    expression->addCondition(condition);
    block->addExpression(expression);
    return block;
}

} // namespace bcskincontroller

// Splits the tools into three paths. File tools take their size from the chosen files and ignore w
// and h; wrapping tools find the parent from the selection and ignore parentElement; the remaining
// tools push one create command with the given rectangle.
void BcSkinElementCreation::createElement(SkinEditorTools::ElementTool tool, int x, int y, int w, int h,
                                          SkinElementSPtr parentElement)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !undoStack())
        return;
    switch (tool) {
    case SkinEditorTools::Image:
    case SkinEditorTools::Button:
    case SkinEditorTools::Svg:
    case SkinEditorTools::Lottie:
        if (!createFromFiles(tool, x, y, parentElement))
            return;
        break;
    case SkinEditorTools::Container:
    case SkinEditorTools::ScrollArea:
    case SkinEditorTools::Timer:
    case SkinEditorTools::Cloner:
        wrapSelection(tool, x, y, w, h);
        break;
    default:
        if (CreateElementUndoCommand::idBase(tool).isEmpty())
            return;
        undoStack()->push(bcskincontroller::withText(
            new CreateElementUndoCommand(model, tool, float(x), float(y), float(w), float(h), parentElement),
            bcskincontroller::createToolText(tool, 1)));
        break;
    }
    emit m_controller.signalSelectionChanged();
}

bool BcSkinElementCreation::createFromFiles(SkinEditorTools::ElementTool tool, int x, int y,
                                            const SkinElementSPtr &parent)
{
    QString caption;
    QString filter;
    switch (tool) {
    case SkinEditorTools::Image:
    case SkinEditorTools::Button:
        caption = tool == SkinEditorTools::Image ? tr("Import New Images") : tr("Import New Buttons");
        // Joins the extensions with " *." and puts "*." in front, so png and jpg would become
        // "*.png *.jpg", the pattern list a Qt file dialog expects inside the brackets.
        filter = tr("Images (%1)")
                     .arg(QStringLiteral("*.%1").arg(skinImageExtensions().join(QStringLiteral(" *."))).trimmed());
        break;
    case SkinEditorTools::Svg:
        caption = tr("Import SVG");
        filter = tr("SVG Files (*.svg *.svgz)");
        break;
    default:
        caption = tr("Import Lottie File");
        filter = tr("JSON Files (*.json)");
        break;
    }
    const QStringList files = chooseFiles(caption, filter);
    if (files.isEmpty())
        return false;
    inMacro(bcskincontroller::createToolText(tool, int(files.size())), [&](const SkinModel2SPtr &model) {
        // Remembered before the first command, because running a create command can change the
        // current element.
        const SkinElementSPtr current = model->currentElement();
        for (int i = 0; i < files.size(); ++i) {
            // A skipped file still takes its place in the offsets.
            const QString &path = files.at(i);
            BcSkinImage image;
            QByteArray data;
            QSize size;
            if (tool == SkinEditorTools::Image || tool == SkinEditorTools::Button) {
                if (!image.loadFile(path) || image.image().isNull())
                    continue;
                size = image.image().size();
            } else if (tool == SkinEditorTools::Svg) {
                if (!BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &data))
                    continue;
                size = bcskincontroller::svgImportSize(data);
            } else {
                // Each animation its own size: one without "w" and "h" keeps the class's.
                int width = 0;
                int height = 0;
                if (!getLottieData(path, data, width, height))
                    continue;
                size = QSize(width, height);
            }
            // Every element of the import falls back to the same parent.
            model->setCurrentElement(current);
            // Each file is shifted by 10 on both axes, so the elements do not start at the same
            // point: with x and y at 100, the third file (i = 2) lands at 120, 120.
            auto *command = new CreateElementUndoCommand(model, tool, float(x + 10 * i), float(y + 10 * i),
                                                         float(size.width()), float(size.height()), parent);
            command->setSourceFilename(path);
            if (tool == SkinEditorTools::Svg)
                command->setSvgData(data);
            else if (tool == SkinEditorTools::Lottie)
                command->setLottieData(data);
            else
                command->setImage(image);
            undoStack()->push(command);
        }
    });
    // True even if every file was skipped; false is kept for a dialog that gave no files.
    return true;
}

// Makes a new element and moves the selected ones into it, as one undo step. The selection's
// bounds and parent are worked out first, from positions the commands have not yet changed.
void BcSkinElementCreation::wrapSelection(SkinEditorTools::ElementTool tool, int x, int y, int w, int h)
{
    const SkinModel2SPtr model = m_context.model();
    float minX = 10000;
    float minY = 10000;
    float maxX = -10000;
    float maxY = -10000;
    QList<SkinElementSPtr> moved;
    SkinElementSPtr commonParent;
    // A copy, so that the changes to the model's selection further down do not disturb the loop or
    // the isEmpty test.
    const SkinSelection selection = model->selectedElements;
    for (const SkinElementSPtr &element : selection) {
        const float ex = element->absoluteX();
        const float ey = element->absoluteY();
        // Absolute coordinates make elements with different parents comparable. Boxes at 10, 20
        // sized 100 x 50 and at 60, 40 sized 100 x 100 give minimum 10, 20 and maximum 160, 140,
        // so the wrapping rectangle is 150 x 120.
        minX = qMin(minX, ex);
        minY = qMin(minY, ey);
        maxX = qMax(maxX, ex + element->width());
        maxY = qMax(maxY, ey + element->height());
        moved << element;
        // The first element without a selected ancestor supplies the parent. The parent of a
        // nested one could itself be moved into the new element, which would then sit inside its
        // own child.
        if (!commonParent && !model->hasSelectedAncestor(element))
            commonParent = element->parent();
    }
    model->setCurrentElement(nullptr);
    SkinElementSPtr made;
    inMacro(bcskincontroller::createToolText(tool, 1), [&](const SkinModel2SPtr &m) {
        QRectF rect(x, y, w, h);
        // Container and timer take the bounds of the selection. Scroll area and cloner keep the
        // rectangle passed in, though the selected elements are moved into them too.
        if ((tool == SkinEditorTools::Container || tool == SkinEditorTools::Timer) && !selection.isEmpty())
            rect = QRectF(minX, minY, maxX - minX, maxY - minY);
        auto *create = new CreateElementUndoCommand(m, tool, float(rect.x()), float(rect.y()), float(rect.width()),
                                                    float(rect.height()), commonParent);
        undoStack()->push(create);
        // The push has run the command, so its element can be fetched now. Without one there is
        // nothing to move the selection into, and made stays null for the code after the macro.
        made = create->element();
        if (!made)
            return;
        for (const SkinElementSPtr &element : std::as_const(moved)) {
            // One that came after its selected ancestor moves along with it.
            if (!m->hasSelectedAncestor(element) && ReparentElementUndoCommand::canReparent(element, made))
                undoStack()->push(new ReparentElementUndoCommand(m, element, made));
        }
        if (tool == SkinEditorTools::Timer)
            undoStack()->push(new CreateModifyLogicBlockUndoCommand(
                m, made, bcskincontroller::hidingBlock(made, SkinLogicTrigger::Active, QStringLiteral("false"))));
    });
    // The deselect signal goes out before the new element is selected; the other way round it
    // could drop the new selection. createElement reports the final selection afterwards.
    emit m_controller.signalDeselect();
    if (made) {
        model->addToSelection(made);
        model->setCurrentElement(made);
    }
}

// The canvas state decides between two results: in state 0 a new element appears at x, y; in
// states 1 and 2 the parent button gets a new picture and the position is not used. The other
// overloads end here.
void BcSkinElementCreation::addDragDropImage(SkinElementSPtr parent, BcSkinImage img, int x, int y,
                                             QString sourceFilename)
{
    const int state = canvasStateView();
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (state == 0) {
            const auto tool = window() && window()->canvasTool() == SkinEditorTools::Button ? SkinEditorTools::Button
                                                                                            : SkinEditorTools::Image;
            auto *command = new CreateElementUndoCommand(model, tool, float(x), float(y), float(img.image().width()),
                                                         float(img.image().height()), parent);
            command->setImage(img);
            if (!sourceFilename.isEmpty())
                command->setSourceFilename(sourceFilename);
            return bcskincontroller::withText(command, tr("Create Image Element"));
        }
        // In the mouse-over and selected states a drop on a button replaces that state's picture.
        if ((state != 1 && state != 2) || !parent || parent == model->rootElement || parent->typeId() != SkinTypeButton)
            return nullptr;
        // Reached only for a button other than the root element; other drops gave no command. The
        // scratch button is not put into the skin: it carries the picture, and the property id
        // tells the command which of its values is meant.
        auto fresh = std::make_shared<SkinElementButton>(model);
        *fresh->images[state] = img;
        return bcskincontroller::withText(new ModifyElementsUndoCommand(model, fresh,
                                                                        state == 1 ? SkinPropertyIds::PropImageOver
                                                                                   : SkinPropertyIds::PropImageActive,
                                                                        model->elementPointer(parent.get())),
                                          tr("Modify Element \"%1\"").arg(parent->id()));
    });
}

void BcSkinElementCreation::addDragDropImage(SkinElementSPtr parent, QImage img, int x, int y, QString sourceFilename)
{
    BcSkinImage image;
    image.setImage(img);
    addDragDropImage(parent, image, x, y, sourceFilename);
}

void BcSkinElementCreation::addDragDropImage(SkinElementSPtr parent, QString sourceFilename, int x, int y)
{
    BcSkinImage image;
    image.loadFile(sourceFilename);
    addDragDropImage(parent, image, x, y, sourceFilename);
}

void BcSkinElementCreation::addDragDropVideo(SkinElementSPtr parent, QString filename, QSize videoSize, int x, int y)
{
    // A size with either side missing is replaced as a whole: 640 x 0 becomes 160 x 90, not 640 x
    // 90.
    if (videoSize.width() <= 0 || videoSize.height() <= 0)
        videoSize = QSize(160, 90);
    // The file name is set by a second command, after the element exists; the macro joins both
    // into one undo step.
    inMacro(tr("Create Video Element"), [&](const SkinModel2SPtr &model) {
        undoStack()->push(new CreateElementUndoCommand(model, SkinEditorTools::Video, float(x), float(y),
                                                       float(videoSize.width()), float(videoSize.height()), parent));
        auto fresh = std::make_shared<SkinElementVideo>(model);
        fresh->fileOrUrl = filename;
        undoStack()->push(new ModifyElementsUndoCommand(model, fresh, SkinPropertyIds::PropVideoFileOrUrl, nullptr));
    });
}

// Works like the image drop, but states 1 and 2 need an SVG element as parent. Data not flagged as
// SVG is ignored before anything is built.
void BcSkinElementCreation::addDragDropSvgSwf(SkinElementSPtr parent, QByteArray svgData, int x, int y, bool isSvg,
                                              QString sourceFilename)
{
    const int state = canvasStateView();
    if (!isSvg)
        return;
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (state == 0) {
            const QSize size = bcskincontroller::svgImportSize(svgData);
            auto *command = new CreateElementUndoCommand(model, SkinEditorTools::Svg, float(x), float(y),
                                                         float(size.width()), float(size.height()), parent);
            command->setSvgData(svgData);
            if (!sourceFilename.isEmpty())
                command->setSourceFilename(sourceFilename);
            return bcskincontroller::withText(command, tr("Create SVG Element"));
        }
        if ((state != 1 && state != 2) || !parent || parent == model->rootElement || parent->typeId() != SkinTypeSvg)
            return nullptr;
        auto fresh = std::make_shared<SkinElementSvg>(model);
        // The SVG bytes and the image rendered from them are filled together, so the pair for one
        // state belongs to the same document.
        if (state == 1) {
            fresh->svgOver = svgData;
            fresh->svgOverImage = renderSvgToImage(svgData);
        } else {
            fresh->svgActive = svgData;
            fresh->svgActiveImage = renderSvgToImage(svgData);
        }
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, fresh,
                                          state == 1 ? SkinPropertyIds::PropSvgOver : SkinPropertyIds::PropSvgActive,
                                          model->elementPointer(parent.get())),
            tr("Modify Element \"%1\"").arg(parent->id()));
    });
}

void BcSkinElementCreation::addDragDropImageIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                                 QString activeFilename, int x, int y)
{
    // The state pictures are held by a button, so one extra file is enough to choose it; an icon
    // with just a normal picture becomes an image element.
    const auto tool =
        overFilename.isEmpty() && activeFilename.isEmpty() ? SkinEditorTools::Image : SkinEditorTools::Button;
    inMacro(tr("Insert Icon"), [&](const SkinModel2SPtr &model) {
        BcSkinImage image;
        image.loadFile(normalFilename);
        auto *create = new CreateElementUndoCommand(model, tool, float(x), float(y), float(image.image().width()),
                                                    float(image.image().height()), parent);
        create->setImage(image);
        create->setSourceFilename(normalFilename);
        undoStack()->push(create);
        const QString states[] = {QString(), overFilename, activeFilename};
        for (int state = 1; state <= 2; ++state) {
            if (states[state].isEmpty())
                continue;
            auto fresh = std::make_shared<SkinElementButton>(model);
            fresh->images[state]->loadFile(states[state]);
            fresh->images[state]->sourceFileName = states[state];
            // The target is the current element, so this relies on the create command above having
            // made the new element current. With only an active file, state 1 is skipped and state
            // 2 alone adds a command.
            undoStack()->push(new ModifyElementsUndoCommand(
                model, fresh, state == 1 ? SkinPropertyIds::PropImageOver : SkinPropertyIds::PropImageActive,
                model->currentElement()));
        }
    });
}

// Builds an SVG element plus up to two state changes in one undo step. Without a readable normal
// file nothing is pushed, and the state files are not even looked at.
void BcSkinElementCreation::addDragDropSvgIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                               QString activeFilename, int x, int y)
{
    inMacro(tr("Insert Icon"), [&](const SkinModel2SPtr &model) {
        QByteArray data;
        if (!BcOutsideFile::read(normalFilename, BcOutsideFile::SkinAsset, &data))
            return;
        // The view box is used as it is, without the 1024 limit of svgImportSize: a 2048 x 2048
        // icon keeps that size.
        const QSize size = QSvgRenderer(data).viewBox().size();
        auto *create = new CreateElementUndoCommand(model, SkinEditorTools::Svg, float(x), float(y),
                                                    float(size.width()), float(size.height()), parent);
        create->setSvgData(data);
        create->setSourceFilename(normalFilename);
        undoStack()->push(create);
        const QString states[] = {QString(), overFilename, activeFilename};
        for (int state = 1; state <= 2; ++state) {
            QByteArray bytes;
            if (states[state].isEmpty() || !BcOutsideFile::read(states[state], BcOutsideFile::SkinAsset, &bytes))
                continue;
            auto fresh = std::make_shared<SkinElementSvg>(model);
            if (state == 1) {
                fresh->svgOver = bytes;
                fresh->imageOverSource = states[state];
            } else {
                fresh->svgActive = bytes;
                fresh->imageActiveSource = states[state];
            }
            undoStack()->push(new ModifyElementsUndoCommand(
                model, fresh, state == 1 ? SkinPropertyIds::PropSvgOver : SkinPropertyIds::PropSvgActive,
                model->currentElement()));
        }
    });
}

void BcSkinElementCreation::addDragDropLottie(SkinElementSPtr parent, QString lottieFilename, int x, int y)
{
    inMacro(tr("Insert Lottie"), [&](const SkinModel2SPtr &model) {
        QByteArray data;
        int width = 0;
        int height = 0;
        // A failed read ends the lambda before any command. A file that names no size passes 0 x 0
        // to the create command, as in createFromFiles.
        if (!getLottieData(lottieFilename, data, width, height))
            return;
        auto *create = new CreateElementUndoCommand(model, SkinEditorTools::Lottie, float(x), float(y), float(width),
                                                    float(height), parent);
        create->setLottieData(data);
        create->setSourceFilename(lottieFilename);
        undoStack()->push(create);
    });
}

// Creates the element first and then finds it by comparing the hotspot's children before and
// after, since the create command is given no parent. The new child then receives its settings one
// property at a time, and a logic block that can hide it.
void BcSkinElementCreation::addHotspotCustomImageElement(SkinElementSPtr parent)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !parent || parent->typeId() != SkinTypeHotspot)
        return;
    inMacro(tr("Add Custom Image Element"), [&](const SkinModel2SPtr &m) {
        auto custom = std::make_shared<SkinElementExternal>(m);
        custom->setAbsoluteX(0);
        custom->setAbsoluteY(0);
        custom->setWidth(50);
        custom->setHeight(50);
        custom->setId(QStringLiteral("%1_CustomImage").arg(parent->id()));
        custom->setAnchor(4);
        custom->setUrl(QStringLiteral("_custom"));
        custom->backgroundEnabled = false;
        custom->setBorderWidth(0);
        custom->externalAlignment = 4;
        const QList<SkinElementSPtr> before = parent->children;
        undoStack()->push(new CreateElementUndoCommand(m, SkinEditorTools::External, custom->absoluteX(),
                                                       custom->absoluteY(), custom->width(), custom->height(),
                                                       nullptr));
        // Width and height are missing here because the create command has already received them.
        const SkinPropertyIds::PropertiesElements properties[] = {SkinPropertyIds::PropElementId,
                                                                  SkinPropertyIds::PropAnchor,
                                                                  SkinPropertyIds::PropX,
                                                                  SkinPropertyIds::PropY,
                                                                  SkinPropertyIds::PropExternalUrl,
                                                                  SkinPropertyIds::PropExternalAlignment,
                                                                  SkinPropertyIds::PropBackgroundEnabled,
                                                                  SkinPropertyIds::PropBorderWidth};
        // Copied again, so the commands pushed inside the loop cannot disturb the iteration.
        const QList<SkinElementSPtr> after = parent->children;
        for (const SkinElementSPtr &child : after) {
            if (before.contains(child))
                continue;
            for (SkinPropertyIds::PropertiesElements property : properties)
                undoStack()->push(new ModifyElementsUndoCommand(m, custom, property, child));
            // Goes through the controller's slot with a block bound to the child itself, so it can
            // only be built once the child is known.
            m_controller.slotCreateLogicBlockForElement(
                child, bcskincontroller::hidingBlock(child, SkinLogicTrigger::Placeholder, QString(),
                                                     QStringLiteral("$(hc)")));
        }
    });
    // The hotspot ends up selected and current, not the image just added.
    model->clearSelection();
    model->addToSelection(parent);
    model->setCurrentElement(parent);
}
