// Files reached through the standard library and the system's calls.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace planted {

// Files are opened, renamed, copied and given permissions through C++ streams, C stdio,
// std::filesystem and system calls. Streams and the C file are closed before return, whereas the
// functions returning a descriptor leave closing it to the caller.
bool standardInputStream(const std::string &path)
{
    std::ifstream in(path);
    return in.good();
}

bool standardStreamBothWays(const std::string &path)
{
    // Reading and writing together without trunc needs an existing file; none is created.
    std::fstream stream(path, std::ios::in | std::ios::out);
    return stream.good();
}

bool standardOutputStreamOpenedLater(const std::string &path)
{
    std::ofstream out;
    out.open(path);
    return out.good();
}

int posixOpenWithoutColons(const char *path)
{
    // The namespace declares no open of its own in this file, so the unqualified name finds the
    // system's.
    return open(path, O_RDONLY);
}

int posixOpenWithColons(const char *path)
{
    // O_CREAT makes the third argument necessary: 0644, less the umask, applies to a newly created
    // file.
    return ::open(path, O_WRONLY | O_CREAT, 0644);
}

int openatWithoutColons(int folder, const char *name)
{
    return openat(folder, name, O_RDONLY);
}

long openat2ByNumber(int folder, const char *name, void *how, unsigned long size)
{
    return syscall(SYS_openat2, folder, name, how, size);
}

bool cStream(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool standardRename(const char *from, const char *to)
{
    return std::rename(from, to) == 0;
}

bool fileSystemCopy(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // Without options an existing target makes this throw.
    return std::filesystem::copy_file(from, to);
}

bool permissionsByTheSystemsCall(const char *path)
{
    return chmod(path, 0600) == 0;
}

void permissionsThroughTheFileSystemLibrary(const std::filesystem::path &path)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
}

} // namespace planted
