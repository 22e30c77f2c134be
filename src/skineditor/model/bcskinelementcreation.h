// Making new elements: with a canvas tool, from imported or dropped files, by wrapping
// the selection in a container, timer, scroll area or cloner, and attaching a built
// element. Separate because it owns the file reading and the per-tool undo texts.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"


class BcSkinElementCreation : public BcSkinControllerPart
{
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinElementCreation(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    void pasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text);
    bool getLottieData(const QString &path, QByteArray &bytes, int &w, int &h);
    void createElement(SkinEditorTools::ElementTool tool, int x, int y, int w, int h, SkinElementSPtr parentElement);
    void addDragDropImage(SkinElementSPtr parent, BcSkinImage img, int x, int y, QString sourceFilename);
    void addDragDropImage(SkinElementSPtr parent, QImage img, int x, int y, QString sourceFilename);
    void addDragDropImage(SkinElementSPtr parent, QString sourceFilename, int x, int y);
    void addDragDropVideo(SkinElementSPtr parent, QString filename, QSize videoSize, int x, int y);
    void addDragDropSvgSwf(SkinElementSPtr parent, QByteArray svgData, int x, int y, bool isSvg,
                           QString sourceFilename);
    void addDragDropImageIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                              QString activeFilename, int x, int y);
    void addDragDropSvgIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                            QString activeFilename, int x, int y);
    void addDragDropLottie(SkinElementSPtr parent, QString lottieFilename, int x, int y);
    void addHotspotCustomImageElement(SkinElementSPtr parent);

private:
    // The tools that import files; false when the dialog was cancelled.
    bool createFromFiles(SkinEditorTools::ElementTool tool, int x, int y, const SkinElementSPtr &parent);
    void wrapSelection(SkinEditorTools::ElementTool tool, int x, int y, int w, int h);
};
