#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QString>

// An information notice the user may silence for good: OK with the box "Do not warn
// again" ticked stores the notice's id under ignoremessage/<id>, and showOnce never
// shows it again until the preferences reset the warnings.
class BcMessageBox : public QDialog
{
    Q_OBJECT

public:
    BcMessageBox(QWidget *parent, bool withCancel);

    // Shows the message unless the user silenced id earlier; an empty checkBoxText
    // keeps "Do not warn again". The dialog runs through BcDialogRunner.
    static void showOnce(const QString &message, const QString &id, const QString &checkBoxText);

    // A standard message box run through BcDialogRunner; the button the user chose, read
    // from the box when one was clicked, else from the runner's result. defaultButton is
    // the one Enter presses.
    static QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons, QWidget *parent,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Where the choice is stored; empty stores nothing.
    QString id;

    QLabel *messageLabel() const { return m_label; }
    QDialogButtonBox *buttonBox() const { return m_buttons; }
    QCheckBox *checkBox() const { return m_checkBox; }

public slots:
    // Stores the choice, then closes with Accepted. Cancel, Escape and the window's
    // close button go to reject and store nothing.
    void accept() override;

private:
    QLabel *m_label = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QLabel *m_iconLabel = nullptr;
    QCheckBox *m_checkBox = nullptr;
};
