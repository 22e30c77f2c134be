// Writes the sample object's images: turnscope_sample <folder> [columns rows width height].
// The build runs it once, so a fresh checkout has an object to open and export.
#include "resources/bcsampleobject.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: turnscope_sample <folder> [columns rows width height]\n");
        return 2;
    }
    BcSampleObject::Options options;
    if (argc >= 6) {
        options.columns = std::atoi(argv[2]);
        options.rows = std::atoi(argv[3]);
        options.size = QSize(std::atoi(argv[4]), std::atoi(argv[5]));
        if (options.columns < 1 || options.rows < 1 || options.size.width() < 16 || options.size.height() < 16) {
            std::fprintf(stderr, "turnscope_sample: invalid size\n");
            return 2;
        }
    }
    QString error;
    if (!BcSampleObject::writeImages(options, QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "turnscope_sample: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
