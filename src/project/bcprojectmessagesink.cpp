/*
 * Keeps one process-wide pointer to the installed sink and falls back to a logging one while it is
 * null.
 */
#include "project/bcprojectmessagesink.h"

#include "common/bclogging.h"

#include <utility>

namespace bcprojectmessagesink {

// The project's messages when no caller gave a sink: logged, and every question declined.
class LogSink final : public BcProjectMessageSink
{
public:
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        qCWarning(lcProject).noquote() << title << text;
    }

    void information(QWidget *, const QString &title, const QString &text) override
    {
        qCInfo(lcProject).noquote() << title << text;
    }

    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &, bool) override
    {
        qCInfo(lcProject).noquote() << caption << "(no file chosen: nobody to ask)";
        return QString();
    }

    Answer question(QWidget *, const QString &title, const QString &text, bool withCancel) override
    {
        qCInfo(lcProject).noquote() << title << text << "(declined: nobody to ask)";
        // Cancel is answered only where the caller offered it; withCancel false gives No.
        return withCancel ? Cancel : No;
    }
};

// Not owned: a sink must be replaced here before it is destroyed, or instance() returns a dangling
// reference.
BcProjectMessageSink *installedSink = nullptr;

} // namespace bcprojectmessagesink

BcProjectMessageSink &BcProjectMessageSink::instance()
{
    // Built on the first call and kept until program exit, so references to it outlast later
    // setInstance calls.
    static bcprojectmessagesink::LogSink log;
    if (bcprojectmessagesink::installedSink)
        return *bcprojectmessagesink::installedSink;
    return log;
}

BcProjectMessageSink *BcProjectMessageSink::setInstance(BcProjectMessageSink *sink)
{
    // A null result means the log was in use; passing it back restores that.
    return std::exchange(bcprojectmessagesink::installedSink, sink);
}
