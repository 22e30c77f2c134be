// The Text section: the text with its placeholders, colour, font, alignment, formatting
// and padding of text elements, and the dialog that edits the text on several lines.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcMarkdownHtmlLineEdit;
class PlaceholdersMenu;
class QCheckBox;
class SkinSplitValueRow;

class SkinTextSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinTextSection(SkinProperties &panel);

    // The placeholders the current element offers, and the rows whose state follows the
    // selected text.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;
    // Starts editing the text of the current text element.
    void openTextEdit();

protected:
    // The padding, given once or per side.
    void fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    // Puts the placeholder at the cursor of the "Text:" field.
    void slotInsertPlaceholder(const QString &placeholder);

    BcMarkdownHtmlLineEdit *m_textEdit = nullptr;
    PlaceholdersMenu *m_placeholdersMenu = nullptr;
    QWidget *m_textPlaceholderButton = nullptr;
    QCheckBox *m_textElide = nullptr;
    SkinSplitValueRow *m_paddingRow = nullptr;
};
