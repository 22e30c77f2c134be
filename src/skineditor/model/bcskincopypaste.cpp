#include "skineditor/model/bcskincopypaste.h"

#include "common/bcplatformhelpers.h"
#include "config/bcxmlelement.h"
#include "config/bcxmlreader.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skin/skinelementlogicblock.h"
#include "skineditor/model/actionundocommands.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/bcskinsearch.h"
#include "skineditor/model/elementundocommands.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/variableundocommands.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bcskincontroller {

// The variable names of the conditions with the "variable" trigger in a block.
void conditionVariables(const SkinElementLogicBlockSPtr &block, QStringList &names)
{
    if (!block)
        return;
    const int variableTrigger = static_cast<int>(SkinLogicTrigger::Variable);
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(expression->conditions)) {
            if (condition->logicTrigger == variableTrigger && !condition->variableName.isEmpty()
                && !names.contains(condition->variableName))
                names.append(condition->variableName);
        }
    }
}

void appendName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names.append(name);
}

QDomElement appendNode(QDomDocument &document, QDomElement &root, const QString &tag)
{
    QDomElement node = document.createElement(tag);
    root.appendChild(node);
    return node;
}

// How many elements, children included, the clipboard's text takes from plain elements
// at a time.
constexpr int elementsPerBatch = 256;

// Ends text, which holds the start tag of the document's root and lines put first among
// its children, with the rest of the document as the DOM would write it had the lines
// been its nodes. The text of a large selection is built in place, never copied whole.
void finishWithDocument(QString &text, const QDomDocument &document)
{
    const QString tag = document.documentElement().tagName();
    const qsizetype start = tag.size() + 3; // "<tag>\n"
    if (text.size() == start) {
        text = document.toString(2);
        return;
    }
    // Appended a piece at a time: a concatenation appended to a text this long would
    // first have it copied into twice its room.
    if (!document.documentElement().hasChildNodes()) {
        text.append(QLatin1String("</")).append(tag).append(QLatin1String(">\n"));
        return;
    }
    text += QStringView(document.toString(2)).mid(start);
}

} // namespace bcskincontroller

QStringList BcSkinCopyPaste::collectUsedVariables() const
{
    QStringList names;
    const SkinModel2SPtr model = m_context.model();
    if (!model)
        return names;
    constexpr int setVariableValueAction = 62;
    const SkinSelection selection = model->selectedElements;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        if (!selection.contains(element) && !model->hasSelectedAncestor(element))
            return true;
        for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
            if (action->type == setVariableValueAction)
                bcskincontroller::appendName(names, action->actionTarget);
            for (const SkinElementLogicExpressionSPtr &filter : std::as_const(action->filterExpressions)) {
                for (const SkinElementLogicConditionSPtr &condition : std::as_const(filter->conditions))
                    bcskincontroller::appendName(names, condition->variableName);
            }
        }
        for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks))
            bcskincontroller::conditionVariables(block, names);
        if (const auto *code = dynamic_cast<const SkinElementCode *>(element.get())) {
            const QJsonArray declared = QJsonDocument::fromJson(headerVariables(code->code).toUtf8())
                                            .object()
                                            .value(QLatin1String("bcvariables"))
                                            .toArray();
            for (const QJsonValue &value : declared) {
                const QString name = value.toString();
                if (!name.isEmpty() && model->findVariable(name))
                    bcskincontroller::appendName(names, name);
            }
        }
        return true;
    });
    // Variables whose own logic reads further variables bring those along.
    for (int i = 0; i < names.size(); ++i) {
        if (const SkinVariableSPtr variable = model->findVariable(names.at(i)))
            bcskincontroller::conditionVariables(variable->logicBlock, names);
    }
    return names;
}

void BcSkinCopyPaste::cutCopy(bool cut)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model)
        return;
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    QDomDocument document;
    QDomElement root;
    // Actions and modifiers belong to the element the panel's tables show: the current
    // element, else the entered container.
    const SkinElementSPtr tableElement = model->currentElement()
                                             ? model->currentElement()
                                             : (model->containerEntered ? model->enteredContainer() : nullptr);
    const QList<SkinElementActionSPtr> actions =
        window() ? window()->selectedActions() : QList<SkinElementActionSPtr>();
    const QList<SkinElementModifierSPtr> modifiers =
        window() ? window()->selectedModifiers() : QList<SkinElementModifierSPtr>();
    const QList<SkinVariableSPtr> variables = window() ? window()->selectedVariables() : QList<SkinVariableSPtr>();
    if (!actions.isEmpty()) {
        root = document.createElement(QStringLiteral("actions"));
        document.appendChild(root);
        for (const SkinElementActionSPtr &action : actions) {
            VlmConfigSkinElementAction node(bcskincontroller::appendNode(document, root, QStringLiteral("action")));
            saveAction(*action, &node);
        }
        if (cut && tableElement) {
            inMacro(actions.size() == 1 ? tr("Cut Action") : tr("Cut Actions"), [&](const SkinModel2SPtr &m) {
                for (const SkinElementActionSPtr &action : actions)
                    undoStack()->push(new DeleteActionUndoCommand(m, tableElement, action));
            });
        }
    } else if (!modifiers.isEmpty()) {
        root = document.createElement(QStringLiteral("modifiers"));
        document.appendChild(root);
        for (const SkinElementModifierSPtr &modifier : modifiers) {
            VlmConfigSkinElementModifier node(bcskincontroller::appendNode(document, root, QStringLiteral("modifier")));
            saveModifier(*modifier, &node);
        }
        if (cut && tableElement) {
            inMacro(modifiers.size() == 1 ? tr("Cut Modifier") : tr("Cut Modifiers"), [&](const SkinModel2SPtr &m) {
                for (const SkinElementModifierSPtr &modifier : modifiers)
                    undoStack()->push(new DeleteModifierUndoCommand(m, tableElement, modifier));
            });
        }
    } else if (!variables.isEmpty() && model->selectedElements.isEmpty()) {
        root = document.createElement(QStringLiteral("variables"));
        document.appendChild(root);
        for (const SkinVariableSPtr &variable : variables) {
            VlmConfigSkinVariable node(bcskincontroller::appendNode(document, root, QStringLiteral("variable")));
            saveVariable(*variable, &node);
        }
        if (cut) {
            inMacro(variables.size() == 1 ? tr("Cut Variable") : tr("Cut Variables"), [&](const SkinModel2SPtr &m) {
                for (const SkinVariableSPtr &variable : variables)
                    undoStack()->push(new DeleteVariableUndoCommand(m, variable));
            });
        }
    } else {
        root = document.createElement(QStringLiteral("skin"));
        document.appendChild(root);
        const QStringList used = collectUsedVariables();
        // The elements' settings, thousands for a large selection, are written as plain
        // elements straight to text: the DOM would make node objects of every one only to
        // write the same bytes and free them. A few hundred elements at a time go to text,
        // and the next ones reuse their memory. The few variables after them keep to the DOM.
        QList<SkinElementSPtr> written;
        qint64 elements = 0;
        const SkinSelection selection = model->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (model->hasSelectedAncestor(element))
                continue;
            written << element;
            skinBreadthFirst(element, [&elements](const SkinElementSPtr &) {
                ++elements;
                return true;
            });
        }
        // Thousands of elements make tens of megabytes of text: once the first batch shows
        // what an element takes, the text takes room for all of them at once, in huge
        // pages where the system offers them (the first touch of every small page of so
        // much fresh memory would cost more than writing it).
        BcXmlElement plain(QStringLiteral("skin"));
        QString text = QStringLiteral("<skin>\n");
        int counter = 0;
        bool roomTaken = false;
        const auto writePlain = [&]() {
            for (const BcXmlElement *element : plain.children())
                element->write(text, 1, 2);
            plain.clear();
            if (!roomTaken && counter > 0) {
                roomTaken = true;
                const qint64 room = qint64(text.size()) * elements / counter + text.size() / 8;
                if (room > text.capacity()) {
                    text.reserve(room);
                    adviseHugePages(text.data(), text.capacity() * qint64(sizeof(QChar)));
                }
            }
        };
        int batchStart = 0;
        for (const SkinElementSPtr &element : std::as_const(written)) {
            {
                VlmConfigSkinElement node(plain.appendElement(QStringLiteral("element")));
                element->save(&node, nullptr, &counter);
                SkinElement::XValue.write(node, double(element->absoluteX()));
                SkinElement::YValue.write(node, double(element->absoluteY()));
                node.setDouble("xrel", element->xValue());
                node.setDouble("yrel", element->yValue());
                node.setString("userelpos",
                               element->parent() != model->rootElement ? QStringLiteral("true") : QStringLiteral("false"));
            }
            if (counter - batchStart >= bcskincontroller::elementsPerBatch) {
                writePlain();
                batchStart = counter;
            }
        }
        writePlain();
        if (cut && !written.isEmpty()) {
            const auto deleteWritten = [&](const SkinModel2SPtr &m) {
                for (const SkinElementSPtr &element : std::as_const(written))
                    undoStack()->push(bcskincontroller::withText(new DeleteElementUndoCommand(m, element),
                                                                 tr("Cut Element \"%1\"").arg(element->id())));
            };
            // Many as one step that validates the skin and tells the views once.
            if (written.size() > 1)
                inMacro(tr("Cut Elements"), deleteWritten);
            else
                deleteWritten(model);
            model->clearSelection();
        }
        for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
            if (used.contains(variable->name)) {
                VlmConfigSkinVariable node(bcskincontroller::appendNode(document, root, QStringLiteral("variable")));
                saveVariable(*variable, &node);
            }
        }
        bcskincontroller::finishWithDocument(text, document);
        setClipboardText(text);
        return;
    }
    setClipboardText(document.toString(2));
}

void BcSkinCopyPaste::paste(bool keepSelection)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !undoStack())
        return;
    SkinElementSPtr target = model->currentElement() ? model->currentElement() : model->rootElement;
    const QImage picture = clipboardImage();
    if (!picture.isNull()) {
        m_controller.slotAddDragDropImage(target, picture, 0, 0, QString());
        return;
    }
    const QString text = clipboardText();
    if (text.isEmpty())
        return;
    // Elements as the program copies them are read a few hundred at a time, bounded as a
    // skin's own elements are: a copy of whatever a skin holds pastes. Anything else, and
    // elements the cut does not take, are read whole, within the clipboard's limits.
    SkinElementPieces pieces;
    QDomDocument rest;
    if (pieces.cut(text, &rest) && rest.documentElement().tagName() == QLatin1String("skin")
        && pasteElements(rest.documentElement(), &pieces, keepSelection))
        return;
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::Clipboard, tr("The clipboard"));
    if (!reader.read(text, &document)) {
        // Text that is no XML is pasted as text; a document nested far beyond any skin,
        // or larger than one, is not pasted at all, and the user is told why.
        if (!reader.refusedForLimit())
            pastePlainText(text, keepSelection);
        else if (window())
            window()->showWarning(tr("Paste"), tr("Nothing was pasted. %1").arg(reader.message()));
        return;
    }
    const QDomElement root = document.documentElement();
    const QString tag = root.tagName();
    const int childNodes = root.childNodes().size();
    if (tag == QLatin1String("actions") && !model->selectedElements.isEmpty()) {
        QList<SkinElementActionSPtr> read;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            auto action = std::make_shared<SkinElementAction>(target);
            VlmConfigSkinElementAction node(e);
            readAction(*action, &node);
            read << action;
        }
        pasteEntries(read, tr("Paste Actions"),
                     [&](const SkinModel2SPtr &m, const SkinElementActionSPtr &source, const SkinElementSPtr &element) {
                         auto action = std::make_shared<SkinElementAction>(*source);
                         action->setElement(element);
                         return bcskincontroller::withText(new CreateActionUndoCommand(m, element, action),
                                                           tr("Paste Action"));
                     });
    } else if (tag == QLatin1String("modifiers") && !model->selectedElements.isEmpty()) {
        QList<SkinElementModifierSPtr> read;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            auto modifier = std::make_shared<SkinElementModifier>(target);
            VlmConfigSkinElementModifier node(e);
            readModifier(*modifier, &node);
            read << modifier;
        }
        pasteEntries(
            read, tr("Paste Modifiers"),
            [&](const SkinModel2SPtr &m, const SkinElementModifierSPtr &source, const SkinElementSPtr &element) {
                auto modifier = std::make_shared<SkinElementModifier>(*source);
                modifier->setElement(element);
                return bcskincontroller::withText(new CreateModifierUndoCommand(m, element, modifier),
                                                  tr("Paste Modifier"));
            });
    } else if (tag == QLatin1String("variables")) {
        const bool macro = childNodes > 1;
        if (macro)
            undoStack()->beginMacro(tr("Paste Variables"));
        for (QDomElement e = root.firstChildElement(QStringLiteral("variable")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("variable"))) {
            auto variable = std::make_shared<SkinVariable>();
            VlmConfigSkinVariable node(e);
            readVariable(*variable, &node);
            // The paste's own variables count as the skin's: each command has run before the
            // next name is chosen.
            const QString base = variable->name;
            for (int n = 1; model->findVariable(variable->name); ++n)
                variable->name = QStringLiteral("%1_%2").arg(base).arg(n);
            undoStack()->push(
                bcskincontroller::withText(new CreateVariableUndoCommand(model, variable), tr("Paste Variable")));
        }
        if (macro)
            undoStack()->endMacro();
    } else if (tag == QLatin1String("skin")) {
        pasteElements(root, nullptr, keepSelection);
    } else if (tag == QLatin1String("logicblock") && model->currentElement()) {
        pasteActionFilter(root);
    }
}

template<class Entry, class Make>
void BcSkinCopyPaste::pasteEntries(const QList<std::shared_ptr<Entry>> &entries, const QString &macroText, Make &&make)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || entries.isEmpty())
        return;
    const SkinSelection selection = model->selectedElements;
    const auto pushAll = [&](const SkinModel2SPtr &m) {
        for (const auto &entry : entries) {
            for (const SkinElementSPtr &element : selection)
                undoStack()->push(make(m, entry, element));
        }
    };
    // More than one command is one step, which validates the skin and tells the views once.
    if (entries.size() * selection.size() > 1)
        inMacro(macroText, pushAll);
    else
        pushAll(model);
}

SkinElementSPtr BcSkinCopyPaste::pasteTarget(SkinModel2 &model, bool keepSelection)
{
    if (keepSelection)
        return model.currentElement() ? model.currentElement() : model.rootElement;
    // A plain paste lands at the top of what the canvas edits, never inside the selection.
    emit m_controller.signalDeselect();
    return model.currentRoot();
}

bool BcSkinCopyPaste::pasteElements(const QDomElement &root, const SkinElementPieces *pieces, bool keepSelection)
{
    const SkinModel2SPtr model = m_context.model();
    const SkinElementSPtr target = pasteTarget(*model, keepSelection);
    model->selectedElements.clear();
    if (target != model->rootElement)
        model->selectedElements.append(target);

    QList<SkinElementSPtr> pasted;
    QMap<QString, QString> renames;
    QHash<SkinElement *, QPointF> relativePositions;
    QList<SkinVariableSPtr> variables;
    int elementNodes = 0;
    SkinModel2::IdIndex ids(*model);
    const auto readElement = [&](VlmConfigSkinElement *node) {
        const SkinElementSPtr element = readSkinElement(target, node, nullptr);
        if (!element)
            return; // a node that makes no element
        ++elementNodes;
        element->setAbsoluteX(float(SkinElement::XValue.read(*node)));
        element->setAbsoluteY(float(SkinElement::YValue.read(*node)));
        const QPointF relative(node->getDouble("xrel", 0), node->getDouble("yrel", 0));
        const bool useRelative = node->getString("userelpos") == QLatin1String("true");
        // Every id of the subtree that the skin has already gets the first free "_n", so
        // that no two elements of the skin share one and references inside follow.
        BcSkinSearch::collectIdRenames(ids, element, renames);
        element->setParent(nullptr);
        pasted.prepend(element);
        if (useRelative)
            relativePositions.insert(element.get(), relative);
    };
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("variable")) {
            auto variable = std::make_shared<SkinVariable>();
            VlmConfigSkinVariable node(e);
            readVariable(*variable, &node);
            variables << variable;
            continue;
        }
        if (e.tagName() != QLatin1String("element"))
            continue;
        VlmConfigSkinElement node(e);
        readElement(&node);
    }
    // The pieces are the root's elements, cut out of its text: the variables after them
    // are in the root.
    if (pieces && !pieces->read(readElement))
        return false;
    if (!renames.isEmpty())
        BcSkinSearch(model).renameElementIds(renames, pasted);
    if (elementNodes == 0)
        return true;
    const QString text = elementNodes > 1 ? tr("Paste Elements") : tr("Paste Element \"%1\"").arg(pasted.first()->id());
    inMacro(text, [&](const SkinModel2SPtr &m) {
        for (const SkinElementSPtr &element : std::as_const(pasted)) {
            undoStack()->push(bcskincontroller::withText(new PasteElementUndoCommand(m, element, target),
                                                         tr("Paste Element \"%1\"").arg(element->id())));
            if (target != m->rootElement && relativePositions.contains(element.get())) {
                const QPointF relative = relativePositions.value(element.get());
                element->setXValue(float(relative.x()));
                element->setYValue(float(relative.y()));
            }
        }
        for (const SkinVariableSPtr &variable : std::as_const(variables)) {
            if (!m->findVariable(variable->name))
                m_controller.slotCreateVariable(variable);
        }
    });
    model->removeFromSelection(target);
    model->setCurrentElement(pasted.first());
    return true;
}

void BcSkinCopyPaste::pasteActionFilter(const QDomElement &root)
{
    const SkinModel2SPtr model = m_context.model();
    const SkinElementSPtr current = model->currentElement();
    const QList<SkinElementActionSPtr> selected =
        window() ? window()->selectedActions() : QList<SkinElementActionSPtr>();
    if (!current || selected.isEmpty())
        return;
    m_controller.slotBeginUndoMacro(tr("Paste Action Filter"));
    for (const SkinElementActionSPtr &action : selected) {
        // Only an action of the current element can take the filter.
        const int index = int(current->actions.indexOf(action));
        if (index < 0)
            continue;
        auto copy = std::make_shared<SkinElementAction>(*action);
        for (QDomElement e = root.firstChildElement(QStringLiteral("expression")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("expression"))) {
            auto filter = std::make_shared<SkinElementLogicExpression>(&copy->filterExpressions, current);
            for (QDomElement c = e.firstChildElement(QStringLiteral("condition")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("condition"))) {
                auto condition = std::make_shared<SkinElementLogicCondition>(filter.get());
                VlmConfigSkinElementLogicCondition node(c);
                readLogicCondition(*condition, &node);
                filter->addCondition(condition);
            }
            copy->filterExpressions.append(filter);
        }
        m_controller.slotModifyAction(current, copy, index);
    }
    m_controller.slotEndUndoMacro();
}

void BcSkinCopyPaste::pastePlainText(const QString &text, bool keepSelection)
{
    const SkinModel2SPtr model = m_context.model();
    const SkinElementSPtr target = pasteTarget(*model, keepSelection);
    auto sample = std::make_shared<SkinElementText>(model);
    sample->text = text;
    sample->setAbsoluteX(target->absoluteX());
    sample->setAbsoluteY(target->absoluteY());
    const QList<SkinElementSPtr> before = target->children;
    inMacro(tr("Create Text Element via Paste"), [&](const SkinModel2SPtr &m) {
        undoStack()->push(new CreateElementUndoCommand(m, SkinEditorTools::Text, sample->absoluteX(),
                                                       sample->absoluteY(), 0, 0, target));
        const QList<SkinElementSPtr> after = target->children;
        for (const SkinElementSPtr &child : after) {
            if (!before.contains(child))
                undoStack()->push(new ModifyElementsUndoCommand(m, sample, SkinPropertyIds::PropText, child));
        }
    });
}
