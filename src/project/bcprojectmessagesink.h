// Every message box the project code shows goes through this one sink, so the logic
// runs headless and tests can record what the user would have seen.
#pragma once

#include <QString>

class QWidget;

class BcProjectMessageSink
{
public:
    enum Answer { Yes, No, Cancel };

    virtual ~BcProjectMessageSink() = default;

    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with Yes and No buttons (and Cancel when asked for).
    virtual Answer question(QWidget *parent, const QString &title, const QString &text,
                            bool withCancel = false) = 0;

    // A save-file dialog; the empty text when cancelled. nativeOptions: the platform's
    // own dialog unless general/nativedialogs says otherwise; false: no options at all.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                 const QString &filter, bool nativeOptions) = 0;

    // The sink in use: message boxes unless a test installed another one.
    static BcProjectMessageSink &instance();
    // Installs a sink (not owned); null restores the message boxes.
    static void setInstance(BcProjectMessageSink *sink);
};
