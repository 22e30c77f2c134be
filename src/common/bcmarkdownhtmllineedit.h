#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class BcClickLabel;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// A compact field for a text shown to the viewer's user: plain text is edited in place,
// marked (Markdown) text is shown rendered and edited in the editor dialog.
class BcMarkdownHtmlLineEdit : public QWidget
{
    Q_OBJECT

public:
    BcMarkdownHtmlLineEdit(const QString &title, bool showCopyButton, const QString &copyToolTip, bool multiLine,
                           QWidget *parent);

    void setText(const QString &text);
    // The stored text, marker included.
    QString text() const { return storedText; }
    // The source whose placeholders the editor offers; held weakly.
    void setPlaceholders(const std::shared_ptr<QObject> &source);

    QHBoxLayout *layout;
    QLineEdit *lineEdit = nullptr;
    QPlainTextEdit *plainEdit = nullptr;
    QScrollArea *scrollArea;
    BcClickLabel *renderedLabel;
    QPushButton *editButton;
    QPushButton *expandButton = nullptr;
    QPushButton *copyButton = nullptr;
    QString renderedText;
    QString title;
    bool multiLine;
    bool hasPlaceholders = false;
    std::weak_ptr<QObject> placeholderSource;
    bool updating = false;

signals:
    void copyProperty();
    void editingFinished();
    void textChanged();

private slots:
    void slotValueEditor();
    void slotEmitCopyProperty();
    void slotEmitEditingFinished();
    void slotEmitTextChanged();
    void slotExpandTextEdit();

private:
    QWidget *editWidget() const;

    QString storedText;
};
