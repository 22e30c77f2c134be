// Generator of image elements: a div holding one img node whose picture the script
// carries inline as a data URL or refers to as a file next to it.
#pragma once

#include "skinscript/jsskinelementresizable.h"

#include <QSize>

class SkinElementImage;

class JsSkinElementImage : public JsSkinElementResizable
{
public:
    JsSkinElementImage(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    // The element's size cut to whole pixels.
    QSize imageSize() const;
    // Appends the lines that leave the source of picture number index in hs; a picture
    // too large to inline is handed to the writer as fileBase plus its extension.
    void writeImageSource(const QString &fileBase, QStringList &lines, int index);

protected:
    const SkinElementImage *imageModel() const;
    // The image folder, "/" and the element's script name: the base of its file names.
    QString elementFileBase() const;
};
