#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#ifndef TURNSCOPE_TEST_DATA
#define TURNSCOPE_TEST_DATA ""
#endif

namespace TestSupport {

QString dataPath(const QString &sub)
{
    // The folder comes from the environment the runner sets up from the
    // executable's compile definition (see testmain.cpp).
    const QString base = qEnvironmentVariable("TURNSCOPE_TEST_DATA_DIR");
    return sub.isEmpty() ? base : base + QLatin1Char('/') + sub;
}

bool matchesGolden(const QByteArray &actual, const QString &goldenPath, QString *why)
{
    if (qEnvironmentVariableIntValue("TURNSCOPE_REGENERATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        QSaveFile out(goldenPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size() || !out.commit()) {
            *why = QStringLiteral("cannot write golden file %1").arg(goldenPath);
            return false;
        }
        return true;
    }
    QFile in(goldenPath);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("golden file %1 is missing (run with TURNSCOPE_REGENERATE_GOLDEN=1)")
                   .arg(goldenPath);
        return false;
    }
    const QByteArray expected = in.readAll();
    if (expected == actual)
        return true;
    qsizetype i = 0;
    while (i < expected.size() && i < actual.size() && expected.at(i) == actual.at(i))
        ++i;
    const int line = expected.left(i).count('\n') + 1;
    const QString actualPath = QDir::temp().filePath(QFileInfo(goldenPath).fileName() + QStringLiteral(".actual"));
    QFile dump(actualPath);
    if (dump.open(QIODevice::WriteOnly))
        dump.write(actual);
    *why = QStringLiteral("differs from %1 at line %2:\n expected: %3\n actual:   %4\n(actual written to %5)")
               .arg(goldenPath)
               .arg(line)
               .arg(QString::fromUtf8(expected.mid(i, 80)), QString::fromUtf8(actual.mid(i, 80)), actualPath);
    return false;
}

void flipRandomBits(QByteArray &bytes, int flips, QRandomGenerator &random, quint32 span)
{
    for (int k = 0; k < flips; ++k) {
        const int at = int(random.bounded(span ? span : quint32(bytes.size())));
        bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
    }
}

void appendMutations(QList<QByteArray> &inputs, const QByteArray &seed, int step, int copies, int flips,
                     QRandomGenerator &random, quint32 span)
{
    for (int n = 0; n < seed.size(); n += step)
        inputs.append(seed.left(n));
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = seed;
        flipRandomBits(copy, flips, random, span);
        inputs.append(copy);
    }
}

void appendCorpusFiles(QList<QByteArray> &inputs, const QString &folder)
{
    QDirIterator it(dataPath(folder), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            inputs.append(file.readAll());
    }
}

qint64 stoppedReplyWireBound(qint64 limit)
{
    return limit + qint64(512) * 1024 * 1024;
}

bool makeSpecialFile(const QString &path, const QString &what)
{
    if (what == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return what == QLatin1String("zero") && QFile::link(QStringLiteral("/dev/zero"), path);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray nestedXml(int depth, const QByteArray &tag, const QByteArray &inner)
{
    const QByteArray open = '<' + tag + ">\n";
    const QByteArray close = "</" + tag + '>';
    QByteArray xml;
    xml.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        xml += open;
    xml += inner;
    for (int i = 0; i < depth; ++i)
        xml += close;
    return xml;
}

QString findNode()
{
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("node"));
    return program;
}

QString findChromium()
{
    const QString fromEnv = qEnvironmentVariable("TURNSCOPE_CHROMIUM");
    if (!fromEnv.isEmpty())
        return QFileInfo(fromEnv).isExecutable() ? fromEnv : QString();
    for (const QString &name : {QStringLiteral("chromium"), QStringLiteral("chromium-browser")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

FileSizeLimit::FileSizeLimit(quint64 limit)
{
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    m_previousSoft = previous.rlim_cur;
    m_previousHard = previous.rlim_max;
    rlimit next = previous;
    next.rlim_cur = rlim_t(limit);
    m_active = setrlimit(RLIMIT_FSIZE, &next) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    const rlimit previous{rlim_t(m_previousSoft), rlim_t(m_previousHard)};
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace TestSupport
