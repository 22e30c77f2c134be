// Entry point. The application shell takes over here as it grows; until then the
// program reports what it is and ends.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("Turnscope 4.0.1a (build 20869)\n");
    return 0;
}
