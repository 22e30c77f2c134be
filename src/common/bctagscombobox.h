#pragma once

#include <QComboBox>
#include <QString>

// The entry box of a tags widget: typed text becomes a tag on Space, ",", ":", ";" or
// when the box loses the focus; Return picks an item of the list.
class BcTagsCombobox : public QComboBox
{
    Q_OBJECT

public:
    explicit BcTagsCombobox(QWidget *parent);

    // Keeps ASCII letters, digits, "_", "-" and "=".
    static QString sanitizeTagName(const QString &text);

    bool allowNewTags = false;

signals:
    void tagAdded(const QString &tag);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
