// The program's entry: "-V" and "--cli" are answered before anything else exists, so
// neither touches the settings or a display.
#include "app/bcapplication.h"
#include "app/debuglog.h"
#include "app/runapplication.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include <malloc.h>
#include <sys/stat.h>

namespace {

// A batch run of a large project (a grid of up to a million cells, hundreds of thousands
// of hotspots) builds it in a process that has only just started: every page of that
// memory is faulted in and cleared by the kernel first, which was most of what the run
// cost beyond the same load in a process long under way. Such a run keeps what it frees
// for what comes next: a large block (the file's bytes once read, the list of cells once
// placed) was mapped for itself and handed back to the kernel when freed, and the memory
// that followed was faulted in afresh. Taken from the heap instead, and the heap's top
// never handed back before the end, the freed block serves the cells: a fifth fewer pages
// are faulted in, for a peak a few percent higher. The C library's huge pages, which this
// run once asked for by starting itself again, cleared three times the time of the same
// memory in small pages on a busy machine (a huge page is found, and compacted, in memory
// the system has not touched lately), and are no longer asked for.
bool namesLargeFile(int argc, char *argv[])
{
    constexpr off_t largeProject = 16 << 20;
    for (int i = 1; i < argc; ++i) {
        struct stat info{};
        if (argv[i][0] != '-' && stat(argv[i], &info) == 0 && S_ISREG(info.st_mode) && info.st_size > largeProject)
            return true;
    }
    return false;
}

void keepFreedMemoryForReuse()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessageHandler);
    bool cli = false;
    bool batch = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-x", 2) == 0) {
            batch = true;
        } else if (std::strcmp(argv[i], "--cli") == 0) {
            cli = true;
        } else if (std::strcmp(argv[i], "-V") == 0) {
            std::fputs(versionLine().constData(), stdout);
            std::fflush(stdout);
            return 0;
        }
    }
    qSetMessagePattern(QStringLiteral("%{file}(%{line}): %{message}"));
    if (cli)
        return 0;
    if (batch && namesLargeFile(argc, argv))
        keepFreedMemoryForReuse();
    return runApplication(argc, argv);
}
