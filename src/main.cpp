// The program's entry: "-V" and "--cli" are answered before anything else exists, so
// neither touches the settings or a display.
#include "app/batchexport.h"
#include "app/bcapplication.h"
#include "app/debuglog.h"
#include "app/runapplication.h"

#include <cstdio>
#include <cstring>

#include <algorithm>

#include <sys/stat.h>

namespace {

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
            prepareBatchMemory();
    }
    return runApplication(argc, argv);
}
