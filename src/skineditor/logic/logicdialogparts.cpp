/*
 * Builds the buttons that dialogs with logic expressions have in common and carries a logic block
 * over the clipboard as XML text. Copying writes a document with a logicblock root and reading
 * accepts no other root, so both functions have to agree on that tag.
 */
#include "skineditor/logic/logicdialogparts.h"

#include "common/bcimageutils.h"
#include "config/bcxmlreader.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QPushButton>

QPushButton *createAddExpressionButton(QWidget *parent)
{
    auto *add = new QPushButton(parent);
    add->setIcon(QIcon(scaledPixmap(parent, QStringLiteral(":/images/actions/add.png"), QSize(20, 20),
                                    Qt::KeepAspectRatio)));
    add->setToolTip(QCoreApplication::translate("LogicEditor", "Add Expression"));
    add->setMaximumWidth(25);
    add->setFlat(true);
    // A push button in a dialog is auto-default, so Return in one of the fields could otherwise
    // press it and add an expression.
    add->setDefault(false);
    add->setAutoDefault(false);
    add->setObjectName(QStringLiteral("addExpression"));
    return add;
}

QPushButton *addLogicDialogButton(QDialogButtonBox *box, const QString &text)
{
    QPushButton *button = box->addButton(text, QDialogButtonBox::ResetRole);
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

QDomElement clipboardLogicBlock(QDomDocument &doc)
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || !BcXmlReader::readClipboard(text, &doc))
        return QDomElement();
    const QDomElement root = doc.documentElement();
    return root.tagName() == QLatin1String("logicblock") ? root : QDomElement();
}

void copyLogicBlockToClipboard(const SkinElementLogicBlock &block)
{
    QDomDocument doc;
    // The root has to be in place before node is made: documentElement() is null in an empty
    // document, and saveLogicBlock writes through node.
    doc.appendChild(doc.createElement(QStringLiteral("logicblock")));
    VlmConfigSkinElementLogic node(doc.documentElement());
    saveLogicBlock(block, &node);
    QApplication::clipboard()->setText(doc.toString(2));
}
