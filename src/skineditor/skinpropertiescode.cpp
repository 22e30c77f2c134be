// The panel's calls on the Code Element sections, which their part answers.
#include "skineditor/skinproperties.h"

#include "skineditor/properties/skincodesection.h"

void SkinProperties::slotSkinChanged()
{
    m_codeSection->skinChanged();
}

void SkinProperties::slotParseCodeProperties(const QString &code)
{
    m_codeSection->parseCodeProperties(code);
}
