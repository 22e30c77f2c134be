#pragma once

#include "common/bcdialog.h"

#include <functional>
#include <memory>

class BcHtmlEdit;
class QCheckBox;
class QHBoxLayout;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

// The editor of texts shown to the viewer's user: a text tab where the text is plain
// or, ticked, Markdown, and a visual tab for rich text that is kept as Markdown. The
// marker at the start of the returned text says which of the three it is.
class BcMultiLineInputDialog : public BcDialog
{
    Q_OBJECT

public:
    BcMultiLineInputDialog(QWidget *parent, const QString &title, const QString &labelText, const QString &text,
                           bool readOnly, bool plainOnly);

    // Builds the menu of placeholders a source offers; insert puts the chosen one at
    // the editor's cursor. The skin editor installs it; it is empty until then.
    using PlaceholderMenuFactory =
        std::function<QMenu *(const std::shared_ptr<QObject> &source, std::function<void(const QString &)> insert)>;
    static void setPlaceholderMenuFactory(PlaceholderMenuFactory factory);

    // Adds the "Insert Placeholder" button; nothing without a source or a factory.
    void setPlaceholders(const std::shared_ptr<QObject> &source);
    // Runs the dialog and returns the text with its marker.
    QString getText(bool *accepted);
    // The text with its marker as the dialog shows it now.
    QString currentText() const;

    QHBoxLayout *buttonRow;
    QTabWidget *tabs = nullptr;
    QCheckBox *markdownCheck = nullptr;
    QPlainTextEdit *plainEdit;
    BcHtmlEdit *visualEdit = nullptr;

public slots:
    void insertPlaceholder(const QString &placeholder);

private slots:
    void tabChanged(int index);
};
