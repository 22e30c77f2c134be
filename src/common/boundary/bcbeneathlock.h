// A lock file made, held and removed beneath a folder's descriptor: how an export keeps a
// second export out of the output folder it writes. A lock made by its path is removed by
// its path too, and by then the path may lead elsewhere: into a folder swapped in for the
// output while the export ran (a link to the user's folder, another export's folder), whose
// own lock would go with it. Here the lock is made in the folder the export opened, and
// removed only while the entry under its name is still the very file this lock made.
//
// The file speaks the form other lockers of the same name use: the holder's process id,
// program name and host on its first lines, and an exclusive lock on the open file for as
// long as it is held. A lock whose holder has ended (its file lock released, its process
// gone) is taken over.
#pragma once

#include "common/boundary/bcbeneathfolder.h"

#include <QString>

#include <sys/types.h>

class BcBeneathLock
{
public:
    enum Status {
        Locked,
        // Another live process holds it.
        Busy,
        // It cannot be made (no right, no folder, something other than a lock file in its place).
        Failed
    };

    BcBeneathLock() = default;
    ~BcBeneathLock() { unlock(); }
    BcBeneathLock(const BcBeneathLock &) = delete;
    BcBeneathLock &operator=(const BcBeneathLock &) = delete;

    // Takes the lock name in folder (held open), without waiting. error receives why it is
    // not Locked.
    Status lock(const BcBeneathFolder &folder, const QString &name, QString *error = nullptr);
    bool isLocked() const { return m_fd >= 0; }
    // Removes the lock file, only while its name still leads to the file this lock made,
    // and lets the lock go.
    void unlock();

private:
    BcBeneathFolder m_folder;
    QByteArray m_name;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
