// Packages as the preview server serves them: the central directory read into its index,
// then each member looked up by its name and checked or unpacked as a request for it is.
#include "webserver/bchttppackage.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader works on an open file: one in memory.
    const int fd = memfd_create("package", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    BcHttpFileCache::Identity identity;
    if (::write(fd, data, size) == ssize_t(size) && BcHttpFileCache::identify(fd, &identity)) {
        const std::shared_ptr<BcHttpPackage> package = BcHttpPackage::read(fd, identity);
        const int members = package ? std::min(package->memberCount(), 64) : 0;
        for (int index = 0; index < members; ++index) {
            const BcHttpPackage::Member &member = package->member(index);
            // Every indexed name finds a member of that name (the first of equal ones).
            const int found = package->find(member.name);
            if (found < 0 || package->member(found).name != member.name)
                __builtin_trap();
            QByteArray bytes;
            if (member.method == 8 && member.size <= quint64(BcHttpPackage::maxWholeInflateBytes))
                package->inflate(fd, index, &bytes);
            else if (member.size <= 16 * 1024 * 1024)
                package->dataOffset(fd, index);
        }
    }
    ::close(fd);
    return 0;
}
