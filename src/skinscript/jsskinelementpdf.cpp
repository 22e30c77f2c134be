/*
 * Writes the script for a PDF element: an iframe inside the element's div that shows the pdf.js
 * viewer page. Loading, unloading and reloading go through the script function bcInitPdf, which
 * keeps the current address in bcPdfSource and marks an unloaded document with bcPdfNotLoaded. The
 * creation lines define that function before calling it once with the element's own file. In the
 * preview the function is an empty stub and a background picture takes the viewer's place.
 */
#include "skinscript/jsskinelementpdf.h"

#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelementcodelines.h"
#include "skinscript/skinvalueparsing.h"

#include "skin/skinelementpdf.h"


JsSkinElementPdf::JsSkinElementPdf(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement, bool previewArg)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
    preview = previewArg;
}

const SkinElementPdf *JsSkinElementPdf::pdf() const
{
    return modelAs<SkinElementPdf>();
}

JsCssProperties JsSkinElementPdf::cssProperties() const
{
    JsCssProperties map = JsSkinElementRectangle::cssProperties();
    if (preview)
        addPreviewBackground(map, QStringLiteral("media/skin_pdf_bg.png"));
    return map;
}

QStringList JsSkinElementPdf::writeCreate()
{
    // Calls JsSkinElement directly, so whatever the rectangle class does in its own writeCreate is
    // not run here.
    QStringList lines = JsSkinElement::writeCreate();
    const SkinElementPdf *model = pdf();
    const QString n = scriptName();
    // Cleared first so that the early returns below leave no source from a previous run.
    mediaSource.clear();
    if (preview) {
        // The live preview shows the placeholder background and embeds no viewer.
        lines << QStringLiteral("me._%1.bcInitPdf = function() {};").arg(n);
        return lines;
    }
    if (!model)
        return lines;
    mediaSource = skinMediaPath(model->pdfFile(), false);

    const JsSkinElementCodeLines line(lines, n);
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    line(0, QStringLiteral("els=me._{n}__pdf=document.createElement('iframe');"));
    line(0, QStringLiteral("els.className='bcskin bcskin_%1';").arg(typeKey()));
    line(0, QStringLiteral("els.setAttribute('style','position: absolute;');"));
    line(0, QStringLiteral("me._{n}__pdf.setAttribute('frameborder', '0');"));
    line(0, QStringLiteral("me._{n}__pdf.setAttribute('width', '100%');"));
    line(0, QStringLiteral("me._{n}__pdf.setAttribute('height', '100%');"));
    line(0, QStringLiteral("el.appendChild(els);"));
    line(0, QStringLiteral("el.bcSubElement = els;"));

    // An unload on hide (a call without a file) keeps the source, so that showing the
    // element again brings its document back; an empty file forgets it.
    line(0, QStringLiteral("me._{n}.bcInitPdf = function(file) {"));
    line(1, QStringLiteral("if (file) {"));
    // Asking again for the document already shown does nothing, which spares a reload of the
    // frame. After an unload the flag is set, so the same address passes this test and loads
    // again.
    line(2, QStringLiteral("if (me._{n}.bcPdfSource == file && !me._{n}.bcPdfNotLoaded) return;"));
    line(2, QStringLiteral("me._{n}.bcPdfNotLoaded = false;"));
    line(2, QStringLiteral("me._{n}.bcPdfSource = file;"));
    // A plain relative name is completed with the folder of the current page, since the viewer
    // lives in a different folder. On /tour/index.html, 'media/a.pdf' becomes '/tour/media/a.pdf'.
    line(2, QStringLiteral("let pdfUrl = (me._{n}.bcPdfSource.indexOf(':') != -1 || me._{n}.bcPdfSource.startsWith('/') "
                           "|| me._{n}.bcPdfSource.startsWith('./')) ? me._{n}.bcPdfSource : "
                           "window.location.pathname.slice(0, window.location.pathname.lastIndexOf('/')) + '/' + "
                           "me._{n}.bcPdfSource;"));
    // The address is one query value of the viewer page, so it is encoded as one.
    line(2, QStringLiteral("me._{n}__pdf.setAttribute('src', basePath + './3rdparty/pdfjs/web/viewer.html?file=' + "
                           "encodeURIComponent(pdfUrl) + '&toolbar=%1&sidebar=%2&textsearch=%3&fullscreen=%4"
                           "&printing=%5&download=%6&tools=%7&enablelinks=%8#page=%9');")
                .arg(flag(model->pdfToolbar), flag(model->pdfSidebar), flag(model->pdfTextSearch),
                     flag(model->pdfAllowFullscreen), flag(model->pdfAllowPrinting), flag(model->pdfAllowDownload),
                     flag(model->pdfTools), flag(model->pdfEnableLinks), QString::number(model->pdfStartPage)));
    line(2, QStringLiteral("me._{n}__pdf.style.display = 'block';"));
    line(1, QStringLiteral("} else {"));
    // Emptying the source drops the viewer, and hiding the frame keeps a blank box from covering
    // the element.
    line(2, QStringLiteral("me._{n}__pdf.setAttribute('src', '');"));
    line(2, QStringLiteral("me._{n}__pdf.style.display = 'none';"));
    line(2, QStringLiteral("me._{n}.bcPdfNotLoaded = true;"));
    // A call without an argument passes undefined and keeps the address; an empty string also
    // lands in this branch but clears it.
    line(2, QStringLiteral("if (file !== undefined) me._{n}.bcPdfSource = '';"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
    line(0, QStringLiteral("me._{n}.bcSetCurrentPage = function(page) {"));
    // An empty frame or a viewer that is still loading has no application object yet.
    line(1, QStringLiteral("let viewer = me._{n}__pdf.contentWindow ? me._{n}__pdf.contentWindow.PDFViewerApplication : null;"));
    // Text that is not a number, zero and negative pages are ignored, so the viewer stays on its
    // page.
    line(1, QStringLiteral("if (!isNaN(page) && page > 0 && viewer) viewer.page = page;"));
    line(0, QStringLiteral("}"));
    // With an empty source this first call takes the unload branch, so the frame starts hidden and
    // the source empty.
    line(0, QStringLiteral("me._{n}.bcInitPdf(%1);").arg(jsSingleQuoted(mediaSource)));
    return lines;
}
