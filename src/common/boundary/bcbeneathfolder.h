// A folder opened once, and the files and folders below it opened through its descriptor,
// never through a link: how outputs are written below their output folder and how served
// folders are read. A path that names a file by its folder's name is looked up again on
// every use, and a link put anywhere on the way between two uses (a tile folder replaced
// by a link to the user's documents, a served file exchanged with a link to a secret)
// sends the use elsewhere. Here every name below the folder is resolved by the kernel
// relative to the folder's descriptor, refusing links, ".." and absolute names on the
// way, and what is checked (a regular file, not a FIFO or a device) is the descriptor
// that is then read or written.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

// A file opened on a descriptor beneath a folder. It keeps the name it was opened under
// (a file opened on a descriptor alone has none), for its type and for messages; the name
// is never looked up again.
class BcBeneathFile : public QFile
{
public:
    QString fileName() const override { return m_name; }

private:
    friend class BcBeneathFolder;
    QString m_name;
};

class BcBeneathFolder
{
public:
    enum Status {
        Done,
        NotFound,
        // A name that would leave the folder: empty, absolute, with ".." or a NUL.
        BadName,
        // A link on the way or in the file's own place.
        Link,
        // A FIFO, a device or a socket where a regular file is read.
        NotRegular,
        // A folder where a file is read.
        IsFolder,
        Failed
    };

    // Whether the folder's own name may be a link. An output folder may not: its name
    // swapped for a link would send the export elsewhere before it opened the folder.
    enum LinkRule { FollowLink, RefuseLink };
    // Whether what is opened below the folder may lie on another mount. An output folder's
    // may not: a mount put over one of its folders (a bind mount of the user's folder over
    // its tiles) would take the export's files elsewhere. The rule passes on to the
    // folders opened below.
    enum MountRule { AnyMount, SameMount };

    BcBeneathFolder() = default;
    // Opens folder itself. Links in its own path are followed: the user named it; only
    // what lies below it is held to its descriptor. With RefuseLink the folder's own
    // entry must be the folder, not a link to one (status Link).
    explicit BcBeneathFolder(const QString &folder, LinkRule rule = FollowLink, MountRule mount = AnyMount);

    bool isOpen() const { return m_handle != nullptr; }
    // The folder's path as it was opened (for messages and names; never looked up again).
    QString path() const { return m_path; }
    int descriptor() const;
    // Why the folder is not open.
    Status status() const { return m_status; }
    QString errorString() const { return m_error; }

    // The folder at relative below this one, opened beneath it; with create, the folders
    // missing on the way are made. Not open (with status and error) when it cannot be.
    BcBeneathFolder folder(const QString &relative, bool create = false) const;

    // Opens the regular file at relative for reading into file, on its descriptor (the
    // file named by its whole path). A FIFO is opened without waiting and refused.
    Status openRead(const QString &relative, BcBeneathFile *file, QString *error = nullptr) const;
    // The same as a bare descriptor the caller closes, with what it is (*opened), or -1
    // with the status in *status. It stays non-blocking, which a regular file's reads and
    // a send from it to a socket never heed: for senders that hand it to the kernel.
    int openReadDescriptor(const QString &relative, struct stat *opened, Status *status, QString *error = nullptr) const;

    // A new descriptor on the very regular file fd has open, with an offset of its own:
    // the descriptor's entry in /proc opens what it holds, not what its name leads to now.
    // For a file opened once and read by many at a time. -1 when it cannot be opened or
    // is no regular file; the caller closes it.
    static int reopenRead(int fd, struct stat *opened);
    // A second descriptor of the regular file fd has open, sharing its opening (and so its
    // offset): as a reopening, but without looking the file up again, for readers that
    // only read at offsets of their own (pread, sendfile). -1 when fd holds no regular
    // file; the caller closes it.
    static int duplicateRead(int fd, struct stat *opened);
    // The same into file, which keeps name for its type and messages.
    static bool reopenRead(int fd, const QString &name, BcBeneathFile *file);

    // A name below a folder, checked and encoded once (as parts checks it), for a caller
    // that opens the same name again and again.
    class Name
    {
    public:
        bool isValid() const { return !m_parts.isEmpty(); }
        // What the name's parts take on the heap (BcHeapBytes), its own object aside.
        qint64 heapBytes() const;

    private:
        friend class BcBeneathFolder;
        QStringList m_parts;
        QList<QByteArray> m_encoded;
        QByteArray m_joined;
    };
    // Not valid when relative would leave the folder.
    static Name name(const QString &relative);
    int openReadDescriptor(const Name &name, struct stat *opened, Status *status) const;

    // Removes the file (or the link itself) at relative; a link on the way leaves it
    // alone. Removing what is not there succeeds.
    bool remove(const QString &relative, QString *error = nullptr) const;

    // The whole path of the first link on the way to relative (its own place included), as
    // the entries are now; empty when there is none. It only words a message: nothing is
    // opened through what it finds.
    QString linkOnTheWay(const QString &relative) const;

    // The subfolders and regular files of this folder, as their own entries say: links
    // and special files are left out.
    void list(QStringList *folders, QStringList *files) const;

    // ---- one name in this folder, for whole-file writes ---------------------------------
    // Creates a new file named prefix plus six random letters and digits, readable and
    // writable by the owner only, and opens it into file for reading and writing. Its
    // name goes to name.
    bool createUnique(const QString &prefix, QFile *file, QString *name, QString *error = nullptr) const;
    // Puts the file from in the place of to, in one step (a link in to's place is
    // replaced, not followed).
    bool rename(const QString &from, const QString &to, QString *error = nullptr) const;
    // Removes the folder at relative below this one while it is empty; false when it is
    // not (or is no folder, or a link stands on the way).
    bool removeEmptyFolder(const QString &relative) const;
    // The entry of name itself, a link not followed; false when there is none.
    bool entry(const QString &name, struct stat *status) const;
    // Brings the folder's entries to the disk; or everything of its file system.
    bool sync() const;
    bool syncFileSystem() const;
    // The file system the folder lies on.
    dev_t device() const;
    // The folder's own identity on disk, from its descriptor; false when it is not open.
    bool identity(struct stat *status) const;
    // Whether path (looked up by its name, its own entry a link not followed) is this very
    // folder now: false once it was renamed, removed or replaced by a link or another folder.
    bool isStillNamed(const QString &path) const;
    // The entry at relative below the folder, itself not followed when it is a link; false
    // when there is none or a link stands on the way.
    bool statBelow(const QString &relative, struct stat *status) const;
    // Sets the permissions of the regular file at relative, opened beneath the folder.
    bool setMode(const QString &relative, mode_t mode) const;

    // The parts of a name below a folder; empty, with status BadName, when it would leave
    // it. Backslashes count as separators, as in files written on Windows.
    static QStringList parts(const QString &relative, Status *status = nullptr);
    // The name a file opened at relative goes by (that of a BcBeneathFile openRead gives).
    QString pathOf(const QString &relative) const { return pathOf(parts(relative)); }

    // The kernel resolves names beneath a descriptor (openat2) where it can; elsewhere a
    // walk opens one part at a time without following any. Tests switch to the walk.
    static void setWalkOnly(bool walkOnly);
    static bool resolvesInKernel();

private:
    struct Handle;
    BcBeneathFolder(std::shared_ptr<Handle> handle, const QString &path);
    static BcBeneathFolder failed(const QString &path, Status status, const QString &error);

    // Opens parts below the folder; -1 with status and error naming what stood in the way.
    int openBelow(const QStringList &parts, int flags, Status *status, QString *error) const;
    int openBelow(const QStringList &parts, const QList<QByteArray> &names, const QByteArray &joined, int flags,
                  Status *status, QString *error) const;
    int openReadBelow(const QStringList &parts, const QList<QByteArray> &names, const QByteArray &joined,
                      struct stat *opened, Status *status, QString *error) const;
    // The message of a failed look-up of parts, naming the link on the way where there is one.
    QString reasonOf(const QStringList &parts, int code, Status *status) const;
    QString linkAmong(const QStringList &parts) const;
    QString pathOf(const QStringList &parts) const;

    std::shared_ptr<Handle> m_handle;
    QString m_path;
    Status m_status = NotFound;
    QString m_error;
};

// statBelow for many names below one folder, as an export's record asks it of each of its
// files: the folder holding a name is opened once, and serves every later name in it while
// it is among those kept open (a few dozen; the files of an output lie in the folders of
// its levels). A name statBelow would take apart otherwise ("a/./b", "a/", a trailing "."
// or "..") is looked up as statBelow looks it up. What a kept folder holds is what it holds
// now, even once renamed: ask for a pass of names, not over the life of a program.
class BcBeneathStats
{
public:
    explicit BcBeneathStats(BcBeneathFolder root = BcBeneathFolder())
        : m_root(std::move(root))
    {
    }
    bool statBelow(const QString &relative, struct stat *status);

private:
    static constexpr int kKeptFolders = 64;
    BcBeneathFolder m_root;
    // By the part of the name before its last slash.
    QHash<QString, BcBeneathFolder> m_holders;
};

// A file named by the folder it lies beneath and its name relative to that folder, as an
// output gate knows it: the output folder, and the file's place in it. When the gate holds
// that folder open, held is its descriptor, and writes go beneath it rather than looking
// the folder up by its name again.
struct BcBeneathPlace
{
    QString folder;
    QString relative;
    BcBeneathFolder held = BcBeneathFolder();

    // The file's whole path, for messages.
    QString path() const;
    // The folder the place lies beneath: the held one, or folder opened by its name.
    BcBeneathFolder root() const;
    // The place of a file in its own folder: path's folder and its file name.
    static BcBeneathPlace ofFile(const QString &path);
};
