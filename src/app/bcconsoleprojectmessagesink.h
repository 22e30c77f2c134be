// The project's messages in an unattended run: warnings and notices go to the console,
// questions are answered No (or Cancel) and save dialogs are cancelled.
#pragma once

#include "project/bcprojectmessagesink.h"

#include <QStringList>

class BcConsoleProjectMessageSink : public BcProjectMessageSink
{
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    Answer question(QWidget *parent, const QString &title, const QString &text, bool withCancel) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                         bool nativeOptions) override;

    QStringList written;

private:
    void write(const QString &title, const QString &text);
};
