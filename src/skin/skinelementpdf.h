// A PDF viewer element.
#pragma once

#include "skin/skinelementrectangle.h"

class SkinElementPdf : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_PDF_SETTINGS)

public:
    explicit SkinElementPdf(const SkinSPtr &owner);
    SkinElementPdf(const SkinElementPdf &other) = default;
    ~SkinElementPdf() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypePdf; }

    QString pdfFile() const { return m_pdfFile; }
    void setPdfFile(const QString &file) { m_pdfFile = file; }

    QString m_pdfFile;
    bool pdfToolbar = true;
    bool pdfSidebar = true;
    bool pdfTextSearch = true;
    bool pdfAllowFullscreen = true;
    bool pdfAllowPrinting = true;
    bool pdfAllowDownload = true;
    bool pdfTools = true;
    bool pdfEnableLinks = true;
    int pdfStartPage = 1;
    bool unloadOnHide = true;
};
