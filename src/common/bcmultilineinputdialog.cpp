/*
 * Edits one text as plain text, as Markdown source or visually. The constructor reads the marker
 * to choose the tab and strips it; switching tabs carries the text over as Markdown; currentText
 * reads the tab in front and puts the matching marker back. Menus of placeholders come from one
 * factory shared by all dialogs, which has to be installed before setPlaceholders is called for
 * the button to appear.
 */
#include "common/bcmultilineinputdialog.h"

#include "common/bcdialogrunner.h"
#include "common/bchtmledit.h"
#include "common/bcmarkdown.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

BcMultiLineInputDialog::PlaceholderMenuFactory &placeholderMenuFactory()
{
    // A local static is built at the first call, so the factory can be installed at any point of
    // start-up.
    static BcMultiLineInputDialog::PlaceholderMenuFactory factory;
    return factory;
}

QString documentMarkdown(const BcHtmlEdit *edit)
{
    return edit->textEdit->document()->toMarkdown(QTextDocument::MarkdownDialectGitHub);
}

void loadMarkdown(BcHtmlEdit *edit, const QString &markdown)
{
    edit->textEdit->clear();
    edit->textEdit->setMarkdown(markdown);
}

} // namespace

BcMultiLineInputDialog::BcMultiLineInputDialog(QWidget *parent, const QString &title, const QString &labelText,
                                               const QString &text, bool readOnly, bool plainOnly)
    : BcDialog(parent)
    , buttonRow(new QHBoxLayout)
    , plainEdit(new QPlainTextEdit)
{
    setWindowTitle(title);
    loadSettings(QStringLiteral("textfieldeditor"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(labelText, this));
    plainEdit->setReadOnly(readOnly);
    // In this mode tabs, markdownCheck and visualEdit stay null, which currentText and
    // insertPlaceholder test for.
    if (plainOnly) {
        layout->addWidget(plainEdit);
    } else {
        tabs = new QTabWidget(this);
        auto *textPage = new QWidget(tabs);
        auto *textLayout = new QVBoxLayout(textPage);
        markdownCheck = new QCheckBox(tr("Markdown"), textPage);
        textLayout->addWidget(markdownCheck);
        textLayout->addWidget(plainEdit);
        tabs->addTab(textPage, QIcon(QStringLiteral(":/images/editor_text.png")), tr("Text/Markdown"));
        visualEdit = new BcHtmlEdit(this, readOnly);
        tabs->addTab(visualEdit, QIcon(QStringLiteral(":/images/editor_html.png")), tr("Visual"));
        layout->addWidget(tabs);
    }
    auto *buttons =
        new QDialogButtonBox(readOnly ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);

    // Tested first: a plain-only dialog shows a marker as ordinary text and returns it with the
    // rest.
    if (plainOnly) {
        plainEdit->setPlainText(text);
    } else if (text.startsWith(QLatin1String("<!-- /mv"))) {
        markdownCheck->setChecked(true);
        // The plain edit stays empty here until tabChanged fills it on the first switch to the
        // text tab.
        loadMarkdown(visualEdit, removeTextMarker(text));
        tabs->setCurrentIndex(1);
    } else if (text.startsWith(QLatin1String("<!-- /md"))) {
        markdownCheck->setChecked(true);
        plainEdit->setPlainText(removeTextMarker(text));
    } else {
        plainEdit->setPlainText(text);
    }
    // Connected last: opening on the visual tab shows the stored text, not the empty
    // plain edit.
    if (tabs)
        connect(tabs, &QTabWidget::currentChanged, this, &BcMultiLineInputDialog::tabChanged);
}

void BcMultiLineInputDialog::setPlaceholderMenuFactory(PlaceholderMenuFactory factory)
{
    placeholderMenuFactory() = std::move(factory);
}

void BcMultiLineInputDialog::setPlaceholders(const std::shared_ptr<QObject> &source)
{
    const PlaceholderMenuFactory &factory = placeholderMenuFactory();
    // Calling an empty std::function would throw.
    if (!source || !factory)
        return;
    QMenu *menu = factory(source, [this](const QString &placeholder) { insertPlaceholder(placeholder); });
    if (!menu)
        return;
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("placeholderButton"));
    button->setIcon(QIcon(QStringLiteral(":/images/placeholder.png")));
    button->setToolTip(tr("Insert Placeholder"));
    button->setPopupMode(QToolButton::InstantPopup);
    // The button takes ownership, so the menu and the callback holding this go with the dialog.
    // Passing the flags keeps the menu a popup, since setParent alone would reset them.
    menu->setParent(button, menu->windowFlags());
    button->setMenu(menu);
    buttonRow->insertWidget(0, button);
}

QString BcMultiLineInputDialog::currentText() const
{
    // On the visual tab the check box has no say: a ticked "**Hi**" comes back as "<!-- /md
    // -->**Hi**" from the text tab, but starts with "<!-- /mv -->" once the visual tab is in
    // front.
    if (tabs && tabs->currentIndex() == 1)
        return QLatin1String(markdownVisualMarker) + documentMarkdown(visualEdit);
    if (markdownCheck && markdownCheck->isChecked())
        return QLatin1String(markdownTextMarker) + plainEdit->toPlainText();
    return plainEdit->toPlainText();
}

QString BcMultiLineInputDialog::getText(bool *accepted)
{
    const bool ok = BcDialogRunner::current()->run(this) == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    // Returned after Cancel too, edits included, so callers have to look at accepted.
    return currentText();
}

void BcMultiLineInputDialog::tabChanged(int index)
{
    // The check box is not asked: an unticked "*a*" also arrives in the visual tab as an italic a.
    if (index == 1)
        loadMarkdown(visualEdit, plainEdit->toPlainText());
    else
        plainEdit->setPlainText(documentMarkdown(visualEdit));
}

void BcMultiLineInputDialog::insertPlaceholder(const QString &placeholder)
{
    if (tabs && tabs->currentIndex() != 0) {
        // insertText replaces a selection; the focus then returns to the editor so that typing
        // goes on after the placeholder.
        visualEdit->textEdit->textCursor().insertText(placeholder);
        visualEdit->textEdit->setFocus();
    } else {
        plainEdit->textCursor().insertText(placeholder);
        plainEdit->setFocus();
    }
}
