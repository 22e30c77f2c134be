// The set-value action: what an element shows or plays, by the type of the element.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bctextutils.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

#include <atomic>

namespace javascriptskinelementactionscontent {

// Page actions poll with an interval whose variable is declared with let; numbering
// them over the whole run keeps two of them apart wherever their code meets.
std::atomic<int> pageIntervalCounter{0};

} // namespace javascriptskinelementactionscontent

// The first cast that matches m_target decides which lines go into m_body. A null target or an
// element of another type fails every cast, so nothing is written. m_v1 is spliced in as script,
// so its value is worked out when the action runs.
void JavaScriptSkinElementActions::writeContent()
{
    using namespace javascriptskinelementactionscontent;
    const QString &r = m_reference;
    const SkinElement *target = m_target.get();
    // Two branches read this: an external element takes any nonzero mode as alternative text,
    // while a PDF element turns to a page for exactly 1 and loads a document for the rest.
    const int mode = parseSkinInt(m_v2);

    if (dynamic_cast<const SkinElementExternal *>(target)) {
        if (mode != 0) {
            m_body << QStringLiteral("%1.bcAltText = %2;").arg(r, m_v1) << QStringLiteral("%1.bcUpdateText();").arg(r);
        } else if (needsNoBasePath(m_v1)) {
            m_body << QStringLiteral("%1.bcSetImage(%2);").arg(r, m_v1);
        } else {
            m_body << QStringLiteral("%1.bcSetImage(basePath + %2);").arg(r, m_v1);
        }
    } else if (dynamic_cast<const SkinElementCloner *>(target)) {
        m_body << QStringLiteral("%1.bcText=%2;").arg(r, m_v1);
        // A literal empty string is known now, so clearing is enough. Any other expression is
        // tested when it runs, because ''.split(',') yields one blank entry instead of none, while
        // 'a,b' gives two entries.
        if (m_v1 == QLatin1String("\"\""))
            m_body << QStringLiteral("%1.bcUpdate([]);").arg(r);
        else
            m_body << QStringLiteral("if (%1.bcText=='') {").arg(r) << QStringLiteral("\t%1.bcUpdate([]);").arg(r)
                   << QStringLiteral("} else {") << QStringLiteral("\t%1.bcUpdate(%1.bcText.split(','));").arg(r)
                   << QStringLiteral("}");
        m_body << QStringLiteral("skin.updateSize(skin.divSkin);");
    } else if (dynamic_cast<const SkinElementTimer *>(target)) {
        // The value is in seconds and bcTimeout in milliseconds, so 2.5 becomes 2500. Resetting
        // bcTimestamp makes the new timeout count from the moment of the action.
        m_body << QStringLiteral("%1.bcTimeout=Number(%2) * 1000.0;").arg(r, m_v1)
               << QStringLiteral("%1.bcTimestamp=skin.bcCurrentTime;").arg(r);
    } else if (dynamic_cast<const SkinElementVideo *>(target)) {
        m_body << QStringLiteral("%1.bcInitMedia(%2);").arg(r, m_v1);
    } else if (dynamic_cast<const SkinElementSeekbar *>(target)) {
        // The id has to be set before bcConnectToMediaEl, or the seekbar would connect with the
        // previous one.
        m_body << QStringLiteral("%1.bcMediaId = %2;").arg(r, m_v1) << QStringLiteral("%1.bcConnectToMediaEl();").arg(r)
               << QStringLiteral("%1.updatePlayback();").arg(r);
    } else if (dynamic_cast<const SkinElementPdf *>(target)) {
        if (mode == 1) {
            // The viewer in the element's frame must have its document and pages ready
            // before it can turn to a page.
            const QString n = QString::number(++pageIntervalCounter);
            // The poll tests this object first, since reading initialized from an undefined viewer
            // would throw. The interval clears itself after turning the page, so the page is set
            // once.
            const QString viewer = QStringLiteral("%1__pdf.contentWindow.PDFViewerApplication").arg(r);
            m_body << QStringLiteral("let pdfInterval_%1 = setInterval(() => {").arg(n)
                   << QStringLiteral("\tif (%1 && %1.initialized && %1.downloadComplete && %1.pdfViewer._pageViewsReady) {")
                          .arg(viewer)
                   << QStringLiteral("\t\t%1.bcSetCurrentPage(Number(%2));").arg(r, m_v1)
                   << QStringLiteral("\t\tclearInterval(pdfInterval_%1);").arg(n) << QStringLiteral("\t}")
                   << QStringLiteral("}, 50);");
        } else {
            m_body << QStringLiteral("%1.bcInitPdf(%2);").arg(r, m_v1);
        }
    } else if (dynamic_cast<const SkinElementText *>(target)) {
        m_body << indentLines(m_scope.writeUpdateText(r, m_value1), 1) << QStringLiteral("%1.bcUpdateText();").arg(r)
               << QStringLiteral("%1.bcTextDiv.scrollTop = 0;").arg(r);
    }
}
