// The program's entry: "-V" and "--cli" are answered before anything else exists, so
// neither touches the settings or a display.
#include "app/bcapplication.h"
#include "app/debuglog.h"
#include "app/runapplication.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the pages of a range present at once, written (Linux 5.14 and later).
#ifdef MADV_POPULATE_WRITE
constexpr int populateWrite = MADV_POPULATE_WRITE;
#else
constexpr int populateWrite = 23;
#endif

// The size of the largest regular file the command line names, 0 when it names none.
off_t largestFileNamed(int argc, char *argv[])
{
    off_t largest = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat info{};
        if (argv[i][0] != '-' && stat(argv[i], &info) == 0 && S_ISREG(info.st_mode))
            largest = std::max(largest, info.st_size);
    }
    return largest;
}

// Every first touch of a page traps into the kernel, and in a virtual machine a trap costs
// many times the clearing of the page: for the million-cell grid that was a second of a
// four-second run. A block about the size the project will take (three times its file,
// the least a grid or a hotspot list takes) is made present with one call and freed
// again; as the heap's top is never handed back, the load then builds in pages that are
// already there. It never takes more than a quarter of the memory that is free, and a
// kernel without the call leaves the pages to be faulted in as before.
void makeHeapPresent(off_t projectBytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const long freePages = sysconf(_SC_AVPHYS_PAGES);
    if (page <= 0 || freePages <= 0)
        return;
    const unsigned long long wanted =
        std::min<unsigned long long>(3ULL * (unsigned long long)projectBytes,
                                     (unsigned long long)freePages * (unsigned long long)page / 4);
    if (wanted < (64ULL << 20) || wanted > std::numeric_limits<size_t>::max())
        return;
    void *block = std::malloc(size_t(wanted));
    if (!block)
        return;
    const auto mask = ~(uintptr_t(page) - 1);
    const uintptr_t first = (uintptr_t(block) + uintptr_t(page) - 1) & mask;
    const uintptr_t end = (uintptr_t(block) + uintptr_t(wanted)) & mask;
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, populateWrite);
    std::free(block);
}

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
void keepFreedMemoryForReuse(off_t projectBytes)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    makeHeapPresent(projectBytes);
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
    constexpr off_t largeProject = 16 << 20;
    if (batch) {
        const off_t projectBytes = largestFileNamed(argc, argv);
        if (projectBytes > largeProject)
            keepFreedMemoryForReuse(projectBytes);
    }
    return runApplication(argc, argv);
}
