#include "docks/sequencepatternpreview.h"

#include "common/bcuisettings.h"
#include "project/bcimagenamepattern.h"

#include <QCoreApplication>
#include <QList>
#include <QUrl>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SequencePatternPreview", text);
}

} // namespace

QString sequencePatternPreview(const QString &pattern, int columns, int rows, int states,
                               const TscConfigObject *config)
{
    struct Sample {
        int column, row, state;
        bool withState;
    };
    QList<Sample> samples{{0, 0, 0, false}};
    if (columns >= 2)
        samples.append({columns - 1, 0, 0, false});
    if (rows >= 2)
        samples.append({columns - 1, rows - 1, 0, false});
    if (states >= 2)
        samples.append({columns - 1, rows - 1, states - 1, true});
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, 1, config);
    QString html = QStringLiteral("<table>");
    for (const Sample &s : samples) {
        const QString label = s.withState ? tr("Column %1, Row %2, State %3:").arg(s.column).arg(s.row).arg(s.state)
                                          : tr("Column %1, Row %2:").arg(s.column).arg(s.row);
        const QString name = evaluator.name(s.column, s.row, s.state, 0);
        // A pattern may read user data: the name is shown, never interpreted.
        html += QStringLiteral("<tr><td>") + label.toHtmlEscaped() + QStringLiteral("</td>\n<td><b>")
            + name.toHtmlEscaped() + QStringLiteral("</b></td>\n</tr>");
    }
    html += QStringLiteral("</table><br/>");
    html += tr("For a detailed description of the sequence pattern, please visit the <a href='%1'>documentation</a>.")
                .arg(BcUiSettings::documentationUrl(QStringLiteral("/doc/turnscope/guide/input/sequence-pattern/"))
                         .toString(QUrl::FullyEncoded)
                         .toHtmlEscaped());
    return html;
}
