/*
 * Holds one text and shows it either in an edit field or, when it starts with a marker, as
 * rendered Markdown in a label. setText is the switch between the two and takes in the result of
 * the editor dialog as well as a finished single-line edit. Typing in the multi-line field goes
 * straight to storedText instead. A single-line field reports edits with editingFinished, a
 * multi-line one with textChanged, and the dialog sends both.
 */
#include "common/bcmarkdownhtmllineedit.h"

#include "common/bcclicklabel.h"
#include "common/bcmarkdown.h"
#include "common/bcmultilineinputdialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Pixels; slotExpandTextEdit also compares against this value to tell whether the field is
// collapsed.
constexpr int collapsedHeight = 55;
constexpr int expandedHeight = 140;

} // namespace

BcMarkdownHtmlLineEdit::BcMarkdownHtmlLineEdit(const QString &title, bool showCopyButton, const QString &copyToolTip,
                                               bool multiLine, QWidget *parent)
    : QWidget(parent)
    , layout(new QHBoxLayout(this))
    , scrollArea(new QScrollArea(this))
    , renderedLabel(new BcClickLabel(this))
    , editButton(new QPushButton(this))
    , title(title)
    , multiLine(multiLine)
{
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        plainEdit = new QPlainTextEdit(this);
        plainEdit->setFixedHeight(collapsedHeight);
        connect(plainEdit, &QPlainTextEdit::textChanged, this, &BcMarkdownHtmlLineEdit::slotEmitTextChanged);
    } else {
        lineEdit = new QLineEdit(this);
        connect(lineEdit, &QLineEdit::editingFinished, this, &BcMarkdownHtmlLineEdit::slotEmitEditingFinished);
    }
    layout->addWidget(editWidget(), 2);

    renderedLabel->setTextFormat(Qt::MarkdownText);
    if (multiLine)
        renderedLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(renderedLabel, &BcClickLabel::mouseDoubleClick, this, &BcMarkdownHtmlLineEdit::slotValueEditor);

    // lineEdit exists only in single-line mode, so its height may be asked for only there.
    scrollArea->setMaximumHeight(multiLine ? collapsedHeight : lineEdit->sizeHint().height());
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setContentsMargins(0, 0, 0, 0);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    scrollArea->setBackgroundRole(QPalette::NoRole);
    scrollArea->setAutoFillBackground(false);
    scrollArea->setWidget(renderedLabel);
    layout->addWidget(scrollArea, 2, Qt::AlignTop);
    scrollArea->hide();

    editButton->setIcon(QIcon(QStringLiteral(":/images/edit.png")));
    // Without this a push button inside a dialog becomes an auto-default one, and Enter in the
    // field could press it.
    editButton->setAutoDefault(false);
    editButton->setDefault(false);
    connect(editButton, &QPushButton::clicked, this, &BcMarkdownHtmlLineEdit::slotValueEditor);
    if (multiLine) {
        expandButton = new QPushButton(this);
        expandButton->setIcon(QIcon(QStringLiteral(":/images/expand.png")));
        expandButton->setAutoDefault(false);
        expandButton->setDefault(false);
        connect(expandButton, &QPushButton::clicked, this, &BcMarkdownHtmlLineEdit::slotExpandTextEdit);
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(editButton);
        buttons->addWidget(expandButton);
        buttons->addStretch();
        layout->addLayout(buttons);
    } else {
        layout->addWidget(editButton);
    }
    if (showCopyButton) {
        copyButton = new QPushButton(this);
        copyButton->setIcon(QIcon(QStringLiteral(":/images/copy.png")));
        copyButton->setFocusPolicy(Qt::ClickFocus);
        copyButton->setToolTip(copyToolTip);
        connect(copyButton, &QPushButton::clicked, this, &BcMarkdownHtmlLineEdit::slotEmitCopyProperty);
        layout->addWidget(copyButton);
    }
}

QWidget *BcMarkdownHtmlLineEdit::editWidget() const
{
    return multiLine ? static_cast<QWidget *>(plainEdit) : static_cast<QWidget *>(lineEdit);
}

void BcMarkdownHtmlLineEdit::setText(const QString &text)
{
    // setPlainText emits textChanged; the flag keeps slotEmitTextChanged from reporting a text set
    // by code as an edit by the user.
    updating = true;
    storedText = text;
    if (hasTextMarker(text)) {
        renderedText = removeTextMarker(text);
        renderedLabel->setText(renderedText);
        renderedLabel->setToolTip(markdownToHtml(renderedText));
        scrollArea->show();
        editWidget()->hide();
    } else {
        if (multiLine)
            plainEdit->setPlainText(text);
        else
            lineEdit->setText(text);
        editWidget()->show();
        scrollArea->hide();
    }
    updating = false;
}

void BcMarkdownHtmlLineEdit::setPlaceholders(const std::shared_ptr<QObject> &source)
{
    placeholderSource = source;
    hasPlaceholders = true;
}

void BcMarkdownHtmlLineEdit::slotEmitEditingFinished()
{
    // Passing the text back through setText stores it and lets a marker typed by hand take effect:
    // "<!-- /md -->*Hi*" turns into the rendered label at once.
    setText(lineEdit->text());
    emit editingFinished();
}

void BcMarkdownHtmlLineEdit::slotEmitTextChanged()
{
    if (updating)
        return;
    // Not through setText, which would reload the field at each keystroke and send the cursor back
    // to the start.
    storedText = plainEdit->toPlainText();
    emit textChanged();
}

void BcMarkdownHtmlLineEdit::slotEmitCopyProperty()
{
    emit copyProperty();
}

void BcMarkdownHtmlLineEdit::slotExpandTextEdit()
{
    // setFixedHeight sets the maximum too, so the maximum serves as the state: 55 becomes 140, and
    // 140 becomes 55 again.
    const int height = plainEdit->maximumHeight() == collapsedHeight ? expandedHeight : collapsedHeight;
    plainEdit->setFixedHeight(height);
    renderedLabel->setFixedHeight(height);
}

void BcMarkdownHtmlLineEdit::slotValueEditor()
{
    // The dialog gets the text with its marker, from which it picks the tab to open on.
    BcMultiLineInputDialog dialog(this, tr("Enter Text"), tr("%1:").arg(title), storedText, false, false);
    // A source that is gone offers nothing: the dialog then has no placeholder button.
    if (hasPlaceholders)
        dialog.setPlaceholders(placeholderSource.lock());
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    // getText returns the dialog's text even after Cancel, so only the flag tells whether to take
    // it.
    if (!accepted)
        return;
    setText(text);
    // setText is silent about the change, so it is announced here, with both signals for listeners
    // of either mode.
    emit textChanged();
    emit editingFinished();
}
