/*
 * Turns typed text into tags: a separator key or the loss of focus sends the cleaned text out as
 * tagAdded and empties the field. With allowNewTags off, Enter picks an item that matches exactly;
 * other keys go to QComboBox.
 */
#include "common/bctagscombobox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

BcTagsCombobox::BcTagsCombobox(QWidget *parent)
    : QComboBox(parent)
{
}

// Keeps word characters, hyphens and equals signs, so "red car!" becomes "redcar"; a text with
// none of them comes out empty.
QString BcTagsCombobox::sanitizeTagName(const QString &text)
{
    static const QRegularExpression unwanted(QStringLiteral("[^\\w\\-=]"));
    QString cleaned = text;
    cleaned.remove(unwanted);
    cleaned.remove(QLatin1Char(' '));
    return cleaned;
}

void BcTagsCombobox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Comma:
    case Qt::Key_Colon:
    case Qt::Key_Semicolon:
        if (QLineEdit *edit = lineEdit()) {
            emit tagAdded(sanitizeTagName(edit->text()));
            edit->clear();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!allowNewTags && lineEdit()) {
            const QString typed = lineEdit()->text();
            const int index = findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                setCurrentIndex(index);
                // Selecting an item from code does not emit this signal, so it is sent by hand.
                emit textActivated(typed);
                event->accept();
                return;
            }
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void BcTagsCombobox::focusOutEvent(QFocusEvent *event)
{
    QString typed = lineEdit() ? lineEdit()->text() : QString();
    const int index = findText(typed, Qt::MatchFixedString); // ignoring case
    // The list's spelling wins: a typed RED becomes red when the list holds red.
    if (index >= 0)
        typed = itemText(index);
    if (!typed.isEmpty()) {
        emit tagAdded(sanitizeTagName(typed));
        lineEdit()->clear();
        event->ignore();
        // Takes the focus back after a tag, so typing can go on with the next one.
        setFocus(Qt::OtherFocusReason);
    } else {
        update();
    }
    QComboBox::focusOutEvent(event);
}
