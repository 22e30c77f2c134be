// The program's entry: "-V" and "--cli" are answered before anything else exists, so
// neither touches the settings or a display.
#include "app/bcapplication.h"
#include "app/debuglog.h"
#include "app/runapplication.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A batch run of a large project (a grid of up to a million cells, hundreds of thousands
// of hotspots) builds it in a process that has only just started: every page of that
// memory is touched for the first time, and faulting it in 4 KiB at a time took a quarter
// of the run, and most of what the run cost beyond the same load in a process long under
// way. The C library asks the kernel for huge pages for its heap when told so in its
// start-up settings, which it reads only as a process starts: such a run starts itself
// once more with that setting added. That start costs a few hundredths of a second, so
// a run whose project files are all small goes on as it is. A setting of the user's for
// the same thing stands, and a start that fails goes on without it.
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

void startBatchWithHugePages(char *argv[])
{
    const char *const name = "GLIBC_TUNABLES";
    const char *const hugePages = "glibc.malloc.hugetlb=1";
    const char *const before = std::getenv(name);
    if (before && std::strstr(before, "glibc.malloc.hugetlb"))
        return;
    const std::string settings = before && *before ? std::string(before) + ':' + hugePages : std::string(hugePages);
    if (setenv(name, settings.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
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
        startBatchWithHugePages(argv);
    return runApplication(argc, argv);
}
