// Ways around the gates of outside files and of outputs that a check by text missed: the
// gate check must find each, by the function it reaches, in the function named after it.
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextStream>

namespace planted {

// Small free functions carry out one file operation each through Qt and return whether it worked,
// sharing no state and calling none of each other. They differ in how the call is spelled: the
// type of the object, the form and order of the mode flags, a base class or a member pointer. A
// file passed in by the caller stays open after a successful open, while a local one is closed on
// return.
bool openedThroughAPointer(QFile *file)
{
    return file->open(QIODevice::WriteOnly);
}

bool modeSpelledThroughQFile(QFile &file)
{
    return file.open(QFile::WriteOnly);
}

bool modeSpelledThroughQIODeviceBase(QFile &file)
{
    return file.open(QIODeviceBase::WriteOnly);
}

bool writeModeNotFirst(QFile &file)
{
    // The flags are combined bit by bit, so their order changes nothing in the result, yet a
    // search for WriteOnly right after the parenthesis would not match here.
    return file.open(QIODevice::Truncate | QIODevice::WriteOnly);
}

bool readModeNotFirst(QFile &file)
{
    return file.open(QIODevice::Text | QIODevice::ReadOnly);
}

bool readAndWrite(QFile &file)
{
    return file.open(QIODevice::ReadWrite);
}

bool modeFromAVariable(QFile &file, QIODevice::OpenMode mode)
{
    return file.open(mode);
}

bool callSplitOverLines(QFile &file)
{
    return file
        .open(
            QIODevice::ReadOnly);
}

bool throughAPlainDevice(const QString &path)
{
    // The static type is QIODevice, so the virtual call reaches QFile's open only at run time.
    QIODevice *device = new QFile(path);
    const bool opened = device->open(QIODevice::ReadOnly);
    delete device;
    return opened;
}

class PlantedFile : public QFile
{
public:
    using QFile::QFile;
    bool openInsideASubclass() { return open(QIODevice::ReadOnly); }
};

bool openOfASubclass(PlantedFile &file)
{
    return file.open(QIODevice::ReadOnly);
}

bool memberPointerToOpen(QFile &file)
{
    // QFile::open is overloaded; the pointer's declared type picks the overload that takes a mode
    // alone.
    bool (QFile::*opener)(QIODevice::OpenMode) = &QFile::open;
    return (file.*opener)(QIODevice::ReadOnly);
}

bool textStreamOnAFileOpenedReadOnlyText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    *text = in.readAll();
    return true;
}

bool saveFileOpened(const QString &path)
{
    QSaveFile out(path);
    // Commit runs only after a successful open and puts the finished file, here an empty one, in
    // place of path.
    return out.open(QIODevice::WriteOnly) && out.commit();
}

bool temporaryFileOpened()
{
    QTemporaryFile temp;
    return temp.open();
}

bool copiedByName(const QString &from, const QString &to)
{
    return QFile::copy(from, to);
}

bool copiedThroughAnObject(const QString &from, const QString &to)
{
    return QFile(from).copy(to);
}

bool renamedThroughAnObject(const QString &from, const QString &to)
{
    return QFile(from).rename(to);
}

bool linked(const QString &from, const QString &to)
{
    return QFile::link(from, to);
}

bool removed(const QString &path)
{
    return QFile::remove(path);
}

} // namespace planted
