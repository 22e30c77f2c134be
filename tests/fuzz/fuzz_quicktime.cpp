// Movie headers: the atom tree of a QuickTime or MPEG-4 file's first bytes, compressed
// headers included, and the track headers found in it.
#include "common/quicktimefile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuickTimeFile movie;
    if (movie.parseData(QByteArray(reinterpret_cast<const char *>(data), int(size))) != 0)
        return 0;
    for (QTAtomTrackContainer *track : movie.tracks) {
        if (QTTrackHeaderAtom *header = movie.findTrackHeader(track))
            header->describe();
        for (QTAtom *child : track->children())
            child->describe();
    }
    movie.root()->findAtom(qtAtomType("stsd"), true);
    return 0;
}
