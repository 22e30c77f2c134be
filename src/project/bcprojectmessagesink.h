// Every message the project code has for the user goes through this one sink, which the
// caller gives: the window's shows boxes, the batch's writes to the console, a test or a
// benchmark records. The project layer itself never opens a window: without a sink given,
// its messages go to the log, questions are answered No (or Cancel) and file choices are
// cancelled, so that nothing waits on a box nobody sees.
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

    // The sink in use: the one the caller installed, or the log.
    static BcProjectMessageSink &instance();
    // Installs a sink (not owned); null restores the log. Returns the sink installed before.
    static BcProjectMessageSink *setInstance(BcProjectMessageSink *sink);
};
