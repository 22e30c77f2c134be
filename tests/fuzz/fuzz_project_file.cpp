// Project files: the XML read into the configuration tree, the image grid and the
// elements (hotspots, masks), then written back as a project is saved.
#include "fuzzapplication.h"

#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static const bool tables = [] {
        registerEnumerationTables();
        return true;
    }();
    (void)tables;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    auto project = std::make_shared<BcObjectProject>();
    project->setDocumentText(text);
    project->documentText();
    return 0;
}
