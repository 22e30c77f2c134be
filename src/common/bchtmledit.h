#pragma once

#include <QTextCharFormat>
#include <QWidget>

class QAction;
class QComboBox;
class QTextEdit;
class QToolBar;
class QVBoxLayout;

// A small visual rich-text editor: paragraph style (headings, lists), bold, italic
// and links, over a text edit whose document is exchanged as Markdown.
class BcHtmlEdit : public QWidget
{
    Q_OBJECT

public:
    BcHtmlEdit(QWidget *parent, bool readOnly);

    QTextEdit *textEdit;
    QVBoxLayout *layout;
    QToolBar *toolBar;
    QComboBox *styleCombo;
    QAction *boldAction;
    QAction *italicAction;
    QAction *linkAction;

public slots:
    void textStyle(int styleIndex);
    void textBold();
    void textItalic();
    void hyperlink();
    void currentCharFormatChanged(const QTextCharFormat &format);
    void cursorPositionChanged();

private:
    void mergeFormat(QTextCursor cursor, const QTextCharFormat &format);
};
