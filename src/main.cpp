// The program's entry: "-V" and "--cli" are answered before anything else exists, so
// neither touches the settings or a display.
#include "app/bcapplication.h"
#include "app/debuglog.h"
#include "app/runapplication.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessageHandler);
    bool cli = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cli") == 0) {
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
    return runApplication(argc, argv);
}
