// The content types of served files, remembered by what of a name decides them. The MIME
// database types a name by its globs: a name that is one of its literal names (such as
// "CMakeLists.txt") or that one of its other patterns ("README*", "*.[1-9]") may match
// takes its type from the whole name; any other name ending in a suffix the database
// knows ("*.jpg", "*.tar.gz") takes it from the longest such suffix alone, and two names
// ending in the same one get the same type. Looking through the globs costs some
// microseconds a name, which a server that routes every tile of an output once pays for
// each of them; a suffix typed once is typed for all.
#pragma once

#include <QHash>
#include <QMimeType>
#include <QMutex>
#include <QString>

class BcHttpTypes
{
public:
    struct Type
    {
        QMimeType mime;
        // As the Content-Type header gives it.
        QString contentType;
    };

    // Starts reading the database's globs, once a process, on a thread of the pool.
    static void prepare();
    // What a file named so (a path or a name) is typed by: the suffix as it ends the
    // name, or empty where the whole name decides (or no suffix the database knows), and
    // until the globs are read.
    static QString nameKey(const QString &fileName);

    // The type kept for the name's key, or false.
    bool find(const QString &fileName, Type *type) const;
    // Keeps the type the database gave the name from the name alone (no byte of the file
    // read) for every name of its key; nothing where the whole name decides.
    void keep(const QString &fileName, const Type &type);

private:
    mutable QMutex m_mutex;
    QHash<QString, Type> m_types;
};
