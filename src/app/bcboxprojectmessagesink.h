// The project's messages in the window: message boxes and the save-file dialog, shown over
// the window that asked.
#pragma once

#include "project/bcprojectmessagesink.h"

class BcBoxProjectMessageSink : public BcProjectMessageSink
{
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    Answer question(QWidget *parent, const QString &title, const QString &text, bool withCancel) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                         bool nativeOptions) override;
};
