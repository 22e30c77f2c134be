#include "common/boundary/bcoutputname.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcexportrecord.h"

#include <QCoreApplication>

namespace bcoutputname {

// The system's limits of one part of a name and of a whole name, in bytes.
constexpr qsizetype partBytes = 255;
constexpr qsizetype nameBytes = 4095;

// A root no name may leave; it never exists, so names are judged by their text alone.
const QString nameRoot = QStringLiteral("/.turnscope-name-root");

QString refused(QString name, const QString &why)
{
    // A newline in a message would read as two; each control character shows as one mark.
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xfffd);
    }
    return QCoreApplication::translate("Export", "Refused the name '%1': %2").arg(name, why);
}

// A name too long to show whole is named by its start.
QString shortened(const QString &name)
{
    return name.size() > 80 ? name.left(80) + QStringLiteral("…") : name;
}

} // namespace bcoutputname

QString outputNameRefusal(const QString &relative)
{
    using namespace bcoutputname;
    for (const QChar c : relative) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refused(relative, QCoreApplication::translate("Export", "it holds a control character"));
    }
    QString outside;
    const QString contained = containedPath(nameRoot, relative, &outside);
    if (contained.isEmpty())
        return refused(relative, outside);
    const QString clean = contained.mid(nameRoot.size() + 1);
    if (clean.toUtf8().size() > nameBytes)
        return refused(shortened(relative), QCoreApplication::translate("Export", "it is longer than the system allows"));
    const QString record = exportRecordFileName();
    for (const QString &part : clean.split(QLatin1Char('/'))) {
        if (part.toUtf8().size() > partBytes)
            return refused(shortened(relative), QCoreApplication::translate("Export", "a part of it is longer than the system allows"));
        if (part == record || part.startsWith(record + QLatin1Char('.')))
            return refused(relative, QCoreApplication::translate("Export", "the export keeps its record under that name"));
    }
    return QString();
}
