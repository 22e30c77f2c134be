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
#include <QMimeDatabase>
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

    // The type kept for a name key (nameKey), or false; always false for no key.
    bool find(const QString &key, Type *type) const;
    // Keeps for every name of key the type the database gave one of them from the name
    // alone, no byte of the file read; nothing for no key.
    void keep(const QString &key, const Type &type);

    // The type the database picks for the name alone, as a package's member is typed
    // (QMimeDatabase::MatchExtension), once a key.
    Type byName(const QString &fileName, const QMimeDatabase &database);

private:
    mutable QMutex m_mutex;
    // Keys are the database's own suffix globs, a few thousand at most.
    QHash<QString, Type> m_decided;
    QHash<QString, Type> m_byName;
};
