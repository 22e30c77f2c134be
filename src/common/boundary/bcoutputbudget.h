// What one export may write, counted in one place. The budget is set from what the export
// reads: each file read (counted once by its identity on the disk, however often and under
// whatever name it is read) raises it by the multiple its output row states, the photos'
// tiles by what their pixels may take, and no budget falls below the row's floor (see
// config/bcoutsidekind.h). The output gate charges every file it writes, byte by byte as
// it is written; the writers of temporary pieces (the skin script's spill files) and a
// template run (its files and page, while its script still runs) charge it too. Past the
// budget every further write is refused, and the first refusal names what asked for it:
// the file, the element of the skin or the template call. Writes run on many threads at
// once (tiles); the counters are shared safely.
#pragma once

#include "common/bcthreadcurrent.h"
#include "config/bcoutsidekind.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

class BcOutputBudget
{
public:
    explicit BcOutputBudget(BcOutsideKind::Output output = BcOutsideKind::Output::HtmlExport);
    BcOutputBudget(const BcOutputBudget &) = delete;
    BcOutputBudget &operator=(const BcOutputBudget &) = delete;

    // A file the export reads. A file that is not there, or was counted before, adds
    // nothing. The file gate notes what it reads on a thread with a current budget
    // (noteRead); others are added by their writers (the project's file).
    void addInput(const QString &path);
    // The tiles or images of photos: pixels of every level, in files (each with its own
    // headers).
    void addTiles(qint64 pixels, qint64 files);
    // The elements of a skin the output writes code for.
    void addSkinElements(qint64 count);

    qint64 byteLimit() const;
    qint64 fileLimit() const;
    qint64 bytesWritten() const { return m_bytes.load(); }
    qint64 filesWritten() const { return m_files.load(); }
    qint64 bytesRead() const { return m_inputBytes.load(); }
    qint64 skinElements() const { return m_skinElements.load(); }

    // Counts one file and bytes of output, naming what writes them; false, the budget
    // then spent, when they pass it.
    bool chargeFile(const QString &what);
    bool chargeBytes(qint64 bytes, const QString &what);
    // Whether bytes and files more than written so far would still fit: what a template
    // asks for is weighed while its script runs, before anything of it is written.
    bool wouldFit(qint64 bytes, qint64 files) const;
    // Spends the budget on what, as a charge past it would: the message naming what.
    QString refuse(const QString &what);

    // The writer with each byte it writes counted: past the budget its writes fail. A
    // null budget counts nothing and gives the writer back.
    static std::function<bool(QIODevice *)> metered(BcOutputBudget *budget, const QString &what,
                                                    const std::function<bool(QIODevice *)> &writer);

    // A file as refusals name it: "'/out/skin.js'".
    static QString fileNamed(const QString &path);

    // Whether a charge was refused; the message of the first refusal.
    bool exceeded() const { return m_exceeded.load(); }
    QString refusal() const;
    // Puts the refusal into error when the budget is spent (a write it stopped fails
    // with the writer's own, vaguer message).
    void explain(QString *error) const;

    // While a scope lives, the writers on its thread that know no gate (the skin script's
    // spill files, a template run, the file gate noting what it reads) count against
    // budget. Scopes nest; the innermost counts.
    using Scope = BcThreadCurrent<BcOutputBudget>::Scope;
    static BcOutputBudget *current() { return BcThreadCurrent<BcOutputBudget>::current(); }
    // The file gate reads a file: it counts for the current budget, when there is one.
    static void noteRead(const QString &path, qint64 size, quint64 device, quint64 inode);

    // What the thread is making now, named in refusals: format is an untranslated
    // "Export" text with one argument ("the element '%1'"), filled in only when a message
    // is made. Parts nest; the innermost names.
    class Part
    {
    public:
        Part(const char *format, const QString &name);
        ~Part();
        Part(const Part &) = delete;
        Part &operator=(const Part &) = delete;

    private:
        const char *m_previousFormat;
        QString m_previousName;
    };
    // "the element 'title'", or empty outside any part.
    static QString currentPart();

private:
    void addInputOnce(const QString &key, qint64 size);
    qint64 tileBytes() const;

    const BcOutsideKind::OutputLimits m_limits;
    std::atomic<qint64> m_inputBytes{0};
    std::atomic<qint64> m_inputFiles{0};
    std::atomic<qint64> m_tilePixels{0};
    std::atomic<qint64> m_tileFiles{0};
    std::atomic<qint64> m_skinElements{0};
    std::atomic<qint64> m_bytes{0};
    std::atomic<qint64> m_files{0};
    std::atomic<bool> m_exceeded{false};
    mutable QMutex m_mutex;
    QSet<QString> m_inputs;
    QString m_refusal;
};
