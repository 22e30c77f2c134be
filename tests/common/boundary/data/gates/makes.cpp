// Folders, temporary and special files made or removed, through Qt, the standard library
// and the system's calls.
#include <QDir>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace planted {

// Folders, temporary files, a local socket and a named pipe are made, and folders are removed or
// given a new owner, first through Qt, then std::filesystem, then system calls. The system calls
// report success as 0, which the bool functions turn into true.
bool folderMadeThroughAFolder(QDir &folder)
{
    return folder.mkdir(QStringLiteral("a"));
}

bool folderTreeMade(const QString &path)
{
    return QDir().mkpath(path);
}

bool folderTreeMadeThroughAPointer(QDir *folder, const QString &path)
{
    return folder->mkpath(path);
}

bool temporaryCopyMade(QFile &file)
{
    return QTemporaryFile::createNativeFile(file) != nullptr;
}

bool temporaryFolderMadeAtAPath(const QString &pattern)
{
    // The folder is deleted with its contents when this object goes out of scope.
    QTemporaryDir folder(pattern);
    return folder.isValid();
}

bool localSocketMadeByItsName(QLocalServer &server, const QString &name)
{
    return server.listen(name);
}

bool standardFoldersMade(const std::string &path)
{
    // False also means that the folder was there already; a real failure throws.
    return std::filesystem::create_directories(path);
}

bool standardFolderMade(const std::filesystem::path &path)
{
    return std::filesystem::create_directory(path);
}

bool folderMadeByTheSystemsCall(const char *path)
{
    return ::mkdir(path, 0700) == 0;
}

bool folderRemovedByTheSystemsCall(const char *path)
{
    return ::rmdir(path) == 0;
}

bool folderRemovedByNumber(const char *path)
{
    // The call goes by its number, so no function named rmdir is reached.
    return ::syscall(SYS_rmdir, path) == 0;
}

bool pipeMadeByTheSystemsCall(const char *path)
{
    return ::mkfifo(path, 0600) == 0;
}

int temporaryFileMadeByTheSystemsCall(char *pattern)
{
    // The trailing XXXXXX of pattern is overwritten with the chosen name, so it must be a writable
    // buffer; the caller closes the returned descriptor.
    return ::mkstemp(pattern);
}

char *temporaryFolderMadeByTheSystemsCall(char *pattern)
{
    return ::mkdtemp(pattern);
}

bool ownerChangedByTheSystemsCall(const char *path)
{
    return ::chown(path, 0, 0) == 0;
}

} // namespace planted
