// The clipboard: copying and cutting the selection (or the actions, modifiers and
// variables picked in the panel) as skin XML, and pasting XML, pictures or text back as
// undo steps. Separate because it owns the clipboard format and the id renaming on paste.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"

class QDomElement;
class SkinElementPieces;

class BcSkinCopyPaste : public BcSkinControllerPart
{
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinCopyPaste(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    QStringList collectUsedVariables() const;
    void cutCopy(bool cut);
    void paste(bool keepSelection);

private:
    template<class Entry, class Make>
    void pasteEntries(const QList<std::shared_ptr<Entry>> &entries, const QString &macroText, Make &&make);
    // Where pasted elements go: into the current element when the selection is kept, else
    // (after deselecting) at the top of the entered container or the skin.
    SkinElementSPtr pasteTarget(SkinModel2 &model, bool keepSelection);
    // The root's elements, and those cut out of it as pieces when given; false, having
    // changed nothing but the selection, when the pieces could not be read.
    bool pasteElements(const QDomElement &root, const SkinElementPieces *pieces, bool keepSelection);
    void pasteActionFilter(const QDomElement &root);
    void pastePlainText(const QString &text, bool keepSelection);
};
