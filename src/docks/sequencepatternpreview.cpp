/*
 * Joins the sample table for a pattern and a translated sentence linking to the documentation into
 * one piece of rich text.
 */
#include "docks/sequencepatternpreview.h"

#include "common/bcuisettings.h"
#include "project/bcimagenamepattern.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// Changing the context string here would lose the existing translations of this text.
QString tr(const char *text)
{
    return QCoreApplication::translate("SequencePatternPreview", text);
}

} // namespace

QString sequencePatternPreview(const QString &pattern, int columns, int rows, int states,
                               const TscConfigObject *config)
{
    QString html = imageNamePatternSampleTable(pattern, columns, rows, states, config) + QStringLiteral("<br/>");
    // The address is filled in after translation, so it can change without touching the translated
    // sentence.
    html += tr("For a detailed description of the sequence pattern, please visit the <a href='%1'>documentation</a>.")
                .arg(BcUiSettings::documentationUrl(QStringLiteral("/doc/turnscope/guide/input/sequence-pattern/"))
                         .toString(QUrl::FullyEncoded)
                         .toHtmlEscaped());
    return html;
}
