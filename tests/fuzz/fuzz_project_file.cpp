// Project files as the user opens them: the input is written to a file and loaded the way
// the window and the batch export load one (the outside-file gate, the bounded reader with
// the grid's streamed items, the configuration tree, the image grid and the elements), then
// written back as a project is saved.
#include "fuzzapplication.h"

#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectmessagesink.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// What a message box would have shown goes nowhere; a question is declined.
class SilentSink final : public BcProjectMessageSink
{
public:
    void warning(QWidget *, const QString &, const QString &) override {}
    void information(QWidget *, const QString &, const QString &) override {}
    Answer question(QWidget *, const QString &, const QString &, bool withCancel) override
    {
        return withCancel ? Cancel : No;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, bool) override
    {
        return QString();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static SilentSink sink;
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("fuzz.tscr"));
    static const bool ready = [] {
        registerEnumerationTables();
        BcProjectMessageSink::setInstance(&sink);
        return true;
    }();
    (void)ready;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort(); // the fuzzer's own temporary folder is unusable: nothing would be tested
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    auto project = std::make_shared<BcObjectProject>();
    if (project->load(path, BcProgressSPtr(), QString()) == 0)
        project->documentText();
    return 0;
}
