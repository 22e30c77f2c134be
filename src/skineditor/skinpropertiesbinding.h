// How the properties panel sees its editors of kinds that the common bindings do not
// cover: the value each shows, how it is given one, the signal its edits arrive by, and
// how it shows that the selected elements differ. And how its tables reach the
// controller: each table's change goes as a signal straight to the controller's slot,
// which makes it an undo step; the panel passes nothing on.
#pragma once

#include "common/bcanchorwidget.h"
#include "common/bcboundwidget.h"
#include "common/bclanguageselector.h"
#include "common/bctextedit.h"
#include "skineditor/logic/externalfilestable.h"
#include "skineditor/logic/keycodelineedit.h"
#include "skineditor/model/bcskincontroller.h"

#include "common/bccollapseheader.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace skinpropertiesbinding {

// Every section body is laid out on a grid.
inline QGridLayout *sectionGridOf(BcCollapseHeader *header)
{
    return static_cast<QGridLayout *>(header->body->layout());
}

// A text editor read and written through get and set, edited by signal; its text is
// only rewritten when it differs, so the cursor stays where the user types.
template<class W, class Get, class Set, class Signal>
BcBoundWidget boundText(W *edit, Get get, Set set, Signal signal)
{
    return BcBoundWidget(
        edit, [edit, get] { return QVariant((edit->*get)()); },
        [edit, get, set](const QVariant &value) {
            if ((edit->*get)() != value.toString())
                (edit->*set)(value.toString());
        },
        [edit, signal](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(edit, signal, receiver, [edited] { edited(); });
        });
}

// A text edit by its plain text, edited when it loses the focus changed.
inline BcBoundWidget boundTextEdit(BcTextEdit *edit)
{
    return boundText(edit, &QTextEdit::toPlainText, &QTextEdit::setPlainText, &BcTextEdit::editingFinished);
}

inline BcBoundWidget boundLanguage(BcLanguageSelector *selector)
{
    return BcBoundWidget(
        selector, [selector] { return QVariant(selector->languageCode); },
        [selector](const QVariant &value) { selector->setLanguageCode(value.toString()); },
        [selector](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(selector, &BcLanguageSelector::languageSelected, receiver, edited);
        });
}

// A line edit edited by the given signal (textChanged, textEdited or editingFinished).
template<class Signal>
BcBoundWidget boundLineEdit(QLineEdit *edit, Signal signal)
{
    return boundText(edit, &QLineEdit::text, &QLineEdit::setText, signal);
}

inline BcBoundWidget boundAnchor(BcAnchorWidget *anchor)
{
    return BcBoundWidget(
        anchor, [anchor] { return QVariant(anchor->id()); }, [anchor](const QVariant &value) { anchor->setId(value.toInt()); },
        [anchor](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(anchor, &BcAnchorWidget::idChanged, receiver, [edited] { edited(); });
        });
}

// An editable combo box whose every text change is an edit.
inline BcBoundWidget boundEditableCombo(QComboBox *box)
{
    return BcBoundWidget(
        box, [box] { return QVariant(box->currentText()); }, [box](const QVariant &value) { box->setEditText(value.toString()); },
        [box](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(box, &QComboBox::currentTextChanged, receiver, [edited] { edited(); });
        });
}

// The key code; the key text goes with it through the binding's extra setter.
inline BcBoundWidget boundKeycode(KeycodeLineEdit *edit)
{
    return BcBoundWidget(
        edit, [edit] { return QVariant(edit->keycode()); }, [](const QVariant &) {},
        [edit](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(edit, &KeycodeLineEdit::keyEdited, receiver, edited);
        });
}

// A check box shows its two states while the selection agrees, and the partial state
// only while it is mixed, so a click never cycles into "partially checked".
inline BcBoundWidget boundFlag(QCheckBox *box)
{
    return BcBoundWidget(
        box, [box] { return QVariant(box->checkState() == Qt::Checked); },
        [box](const QVariant &value) {
            box->setTristate(false);
            box->setChecked(value.toBool());
        },
        [box](QObject *receiver, const std::function<void()> &edited) {
            return QObject::connect(box, &QCheckBox::stateChanged, receiver, [edited] { edited(); });
        });
}

inline std::function<void()> mixedFlag(QCheckBox *box)
{
    return [box] {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    };
}

// A number field emptied: it shows no value and keeps the one it holds, so that the next
// element shown fills it again whatever its value.
inline std::function<void()> mixedNumber(QAbstractSpinBox *box)
{
    return [box] { box->clear(); };
}

inline std::function<void()> mixedText(QLineEdit *edit)
{
    return [edit] { edit->clear(); };
}

inline std::function<void()> mixedCombo(QComboBox *box)
{
    return [box] { box->setCurrentIndex(-1); };
}

// The undo macros a table puts around several changes made at once.
template<class Table>
void connectUndoMacros(Table *table, BcSkinController *controller)
{
    QObject::connect(table, &Table::signalBeginUndoMacro, controller, &BcSkinController::slotBeginUndoMacro);
    QObject::connect(table, &Table::signalEndUndoMacro, controller, &BcSkinController::slotEndUndoMacro);
}

// The undo macros and the clipboard of a table of logic or variables.
template<class Table>
void connectTableSteps(Table *table, BcSkinController *controller)
{
    connectUndoMacros(table, controller);
    QObject::connect(table, &Table::signalCutCopy, controller, &BcSkinController::slotCutCopy);
    // A paste from a table never keeps the element selection.
    QObject::connect(table, &Table::signalPaste, controller, [controller] { controller->slotPaste(false); });
}

inline void connectExternalFiles(ExternalFilesTable *table, BcSkinController *controller)
{
    QObject::connect(table, &ExternalFilesTable::signalAddExternalFile, controller, &BcSkinController::slotAddExternalFile);
    QObject::connect(table, &ExternalFilesTable::signalRemoveExternalFile, controller,
                     &BcSkinController::slotRemoveExternalFile);
    QObject::connect(table, &ExternalFilesTable::signalModifyExternalFile, controller,
                     &BcSkinController::slotModifyExternalFile);
    QObject::connect(table, &ExternalFilesTable::signalRearrangeExternalFile, controller,
                     &BcSkinController::slotRearrangeExternalFile);
}

} // namespace skinpropertiesbinding
