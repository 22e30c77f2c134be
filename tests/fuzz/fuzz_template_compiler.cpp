// HTML templates: the page text with its "<?bcs ... ?>" blocks and placeholders turned
// into the output and form scripts (the scripts are not run).
#include "fuzzapplication.h"

#include "export/htmltemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    HtmlTemplateScripts scripts;
    compileHtmlTemplate(scripts, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
