/*
 * Applies paragraph and character formats from a toolbar to the text at the cursor, and sets the
 * toolbar from the format found there. User picks arrive through activated and triggered, which
 * setCurrentIndex and setChecked do not emit, so mirroring the cursor into the controls never
 * formats the text. The style combo's row numbers double as heading levels: 0 is plain text, 1 to
 * 4 are headings, and the two list rows follow.
 */
#include "common/bchtmledit.h"

#include "common/bcdialogrunner.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Rows of the style combo, which must match the order in which the constructor adds them. Rows 1
// to 4 need no names because they are used directly as heading levels.
enum StyleEntry { Standard = 0, UnorderedList = 5, OrderedList = 6 };

} // namespace

BcHtmlEdit::BcHtmlEdit(QWidget *parent, bool readOnly)
    : QWidget(parent)
    , textEdit(new QTextEdit(this))
    , layout(new QVBoxLayout(this))
    , toolBar(new QToolBar(this))
    , styleCombo(new QComboBox(toolBar))
{
    styleCombo->addItems({tr("Standard"), tr("Heading 1"), tr("Heading 2"), tr("Heading 3"), tr("Heading 4"),
                          tr("Unordered List"), tr("Ordered List")});
    toolBar->addWidget(styleCombo);
    toolBar->addWidget(new QLabel(QStringLiteral(" "), toolBar));
    boldAction = toolBar->addAction(QIcon(QStringLiteral(":/images/formatting_bold.png")), tr("Bold"));
    italicAction = toolBar->addAction(QIcon(QStringLiteral(":/images/formatting_italic.png")), tr("Italic"));
    linkAction = toolBar->addAction(QIcon(QStringLiteral(":/images/formatting_link.png")), tr("Hyperlink"));
    for (QAction *action : {boldAction, italicAction, linkAction})
        action->setCheckable(true);
    layout->addWidget(toolBar);
    layout->addWidget(textEdit);

    textEdit->setReadOnly(readOnly);
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    textEdit->setFont(font);
    // Above 500 (medium) counts as bold: 600 checks the button, the normal 400 does not.
    boldAction->setChecked(font.weight() > 500);
    italicAction->setChecked(font.style() != QFont::StyleNormal);

    connect(styleCombo, &QComboBox::activated, this, &BcHtmlEdit::textStyle);
    connect(boldAction, &QAction::triggered, this, &BcHtmlEdit::textBold);
    connect(italicAction, &QAction::triggered, this, &BcHtmlEdit::textItalic);
    connect(linkAction, &QAction::triggered, this, &BcHtmlEdit::hyperlink);
    connect(textEdit, &QTextEdit::currentCharFormatChanged, this, &BcHtmlEdit::currentCharFormatChanged);
    connect(textEdit, &QTextEdit::cursorPositionChanged, this, &BcHtmlEdit::cursorPositionChanged);
}

// The cursor comes by value, so selecting the word under it leaves the selection on screen alone.
// The edit's current format is merged too, so that text typed next takes the same look.
void BcHtmlEdit::mergeFormat(QTextCursor cursor, const QTextCharFormat &format)
{
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    textEdit->mergeCurrentCharFormat(format);
}

void BcHtmlEdit::textStyle(int styleIndex)
{
    QTextCursor cursor = textEdit->textCursor();
    // The edit block makes all the changes up to endEditBlock() one undo step.
    cursor.beginEditBlock();
    QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
    if (styleIndex == UnorderedList)
        listStyle = QTextListFormat::ListDisc;
    else if (styleIndex == OrderedList)
        listStyle = QTextListFormat::ListDecimal;

    QTextBlockFormat blockFormat = cursor.blockFormat();
    if (listStyle != QTextListFormat::ListStyleUndefined) {
        // Drops a task-list checkbox, so the paragraph shows only its bullet or number.
        blockFormat.setMarker(QTextBlockFormat::MarkerType::NoMarker);
        cursor.setBlockFormat(blockFormat);
        QTextListFormat listFormat;
        if (cursor.currentList()) {
            // In a list already: its indent and other properties are kept and only the style
            // changes.
            listFormat = cursor.currentList()->format();
        } else {
            // The indent moves from the paragraph to the new list, one level deeper: a paragraph
            // at 0 gives a list at 1. The paragraph's own indent then goes to 0, or it would count
            // twice.
            listFormat.setIndent(blockFormat.indent() + 1);
            blockFormat.setIndent(0);
            cursor.setBlockFormat(blockFormat);
        }
        listFormat.setStyle(listStyle);
        cursor.createList(listFormat);
    } else {
        // The object index ties a paragraph to its list; -1 takes it out.
        blockFormat.setObjectIndex(-1);
        blockFormat.setHeadingLevel(styleIndex);
        cursor.setBlockFormat(blockFormat);
        const bool heading = styleIndex > Standard;
        QTextCharFormat format;
        format.setFontWeight(heading ? QFont::Bold : QFont::Normal);
        // Heading 1 gets a size adjustment of 3 and Heading 4 gets 0, the same as plain text, so
        // Heading 4 stands out by its bold weight alone.
        format.setProperty(QTextFormat::FontSizeAdjustment, heading ? 4 - styleIndex : 0);
        cursor.select(QTextCursor::LineUnderCursor);
        cursor.mergeCharFormat(format);
        textEdit->mergeCurrentCharFormat(format);
    }
    cursor.endEditBlock();
}

void BcHtmlEdit::textBold()
{
    QTextCharFormat format;
    // The click has toggled the button before triggered arrives, so its state is already the
    // wanted one.
    format.setFontWeight(boldAction->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormat(textEdit->textCursor(), format);
}

void BcHtmlEdit::textItalic()
{
    QTextCharFormat format;
    format.setFontItalic(italicAction->isChecked());
    mergeFormat(textEdit->textCursor(), format);
}

void BcHtmlEdit::hyperlink()
{
    QTextCursor cursor = textEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Enter Link URL"));
    dialog.setLabelText(tr("URL (clear to remove link):"));
    dialog.setTextValue(cursor.charFormat().anchorHref());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted) {
        linkAction->setChecked(false);
        return;
    }
    const QString target = dialog.textValue();
    QTextCharFormat format;
    if (!target.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(target);
        cursor.mergeCharFormat(format);
        textEdit->mergeCurrentCharFormat(format);
    } else {
        // A word found under the cursor counts as a selection too; false means there was no word
        // either.
        const bool hadSelection = cursor.hasSelection();
        format.setAnchor(false);
        format.setAnchorHref(QString());
        if (!hadSelection) {
            // On a blank there is no word to unlink: two word characters make one,
            // which is then taken out again.
            cursor.insertText(QStringLiteral("__"));
            // After the insertion the cursor stands behind both characters. One step left puts it
            // between them, inside the word to select.
            cursor.movePosition(QTextCursor::Left);
            cursor.select(QTextCursor::WordUnderCursor);
        }
        const QString taken = cursor.selectedText();
        cursor.removeSelectedText();
        cursor.mergeCharFormat(format);
        textEdit->mergeCurrentCharFormat(format);
        // Only real text goes back in, with the link-free format; the two helper characters stay
        // out.
        if (hadSelection)
            cursor.insertText(taken, format);
    }
    // Rebuilding the document drops the anchor formats left at the edges.
    const int position = cursor.position();
    textEdit->setHtml(textEdit->toHtml());
    QTextCursor restored(textEdit->document());
    // The rebuilt document may be shorter. characterCount() includes the final paragraph
    // separator, so for the text abc it is 4 and the last valid position is 3.
    restored.setPosition(qMin(position, textEdit->document()->characterCount() - 1));
    textEdit->setTextCursor(restored);
    // This comes last because replacing the document and moving the cursor can run
    // currentCharFormatChanged, which sets the same button.
    linkAction->setChecked(format.isAnchor());
}

void BcHtmlEdit::currentCharFormatChanged(const QTextCharFormat &format)
{
    boldAction->setChecked(format.font().weight() > 500);
    italicAction->setChecked(format.font().style() != QFont::StyleNormal);
    linkAction->setChecked(format.isAnchor());
}

void BcHtmlEdit::cursorPositionChanged()
{
    const QTextCursor cursor = textEdit->textCursor();
    if (QTextList *list = cursor.currentList()) {
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
            styleCombo->setCurrentIndex(OrderedList);
            break;
        case QTextListFormat::ListDisc:
            styleCombo->setCurrentIndex(UnorderedList);
            break;
        default:
            // No row stands for other list styles, such as circles, so the combo goes blank.
            styleCombo->setCurrentIndex(-1);
            break;
        }
        return;
    }
    const int level = cursor.blockFormat().headingLevel();
    // Headings of level 5 and 6 must not be used as row numbers, since those rows are the lists;
    // they leave the combo blank.
    styleCombo->setCurrentIndex(level <= 4 ? level : -1);
}
