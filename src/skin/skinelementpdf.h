// A PDF viewer element.
#pragma once

#include "skin/skinelementrectangle.h"

// Every setting added here is a plain row of the settings table, so a new option needs a row and a
// member but no reading or writing code of its own.
class SkinElementPdf : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_PDF_SETTINGS)

public:
    explicit SkinElementPdf(const SkinSPtr &owner);
    SkinElementPdf(const SkinElementPdf &other) = default;
    ~SkinElementPdf() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    // The base table's row for the key "type" is written from this result.
    int typeId() const override { return SkinTypePdf; }

    QString pdfFile() const { return m_pdfFile; }
    void setPdfFile(const QString &file) { m_pdfFile = file; }

    // The table row assigns this member directly when reading, so code added to setPdfFile() would
    // not run for a loaded skin.
    QString m_pdfFile;
    bool pdfToolbar = PdfToolbar.fallback();
    bool pdfSidebar = PdfSidebar.fallback();
    bool pdfTextSearch = PdfTextSearch.fallback();
    bool pdfAllowFullscreen = PdfAllowFullscreen.fallback();
    bool pdfAllowPrinting = PdfAllowPrinting.fallback();
    // A new element starts with its own value here; a skin without the key reads the
    // declared default.
    bool pdfAllowDownload = true;
    bool pdfTools = PdfTools.fallback();
    bool pdfEnableLinks = PdfEnableLinks.fallback();
    // Starts at 1, the declared default.
    int pdfStartPage = PdfStartPage.fallback();
    bool unloadOnHide = true;
};
