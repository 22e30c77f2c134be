// Translation catalogues (.po files) that translators place beside an output: entries,
// escapes, plural forms and the language header.
#include "fuzzapplication.h"

#include "export/translations/bctranslationsprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    BcTranslationsProcessor::parseCatalogue(text);
    BcTranslationsProcessor::unescapeCatalogueText(text);
    BcTranslationsProcessor::catalogueLanguage(text, QStringLiteral("de.po"));
    return 0;
}
