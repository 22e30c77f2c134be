// The program's own secrets: the key that seals the export records ("export.key"), the
// secret the preview server keys its address prefixes with ("prefix.secret") and the
// server's TLS key pair ("cert.pem", "key.pem"). The program makes each for this user,
// readable and writable by the owner only. What stands in a secret's place and is a link,
// no regular file, a file with more than one link (a hard link to a file of the user's),
// another user's, or readable or writable by others was not made by the program or has
// been exposed since: it is never used, and the secret is made anew.
#pragma once

#include <QByteArray>
#include <QString>

namespace BcOwnSecret {

enum Status {
    Sound,
    Missing,
    // There, but not the program's own (why says what it is).
    Refused,
    Failed
};

// Reads name in folder into bytes, opened without following a link and judged on what was
// opened: a regular file of this user, with no other name, that no one else may read or
// write, of at most maxBytes. why receives the reason of anything but Sound.
Status read(const QString &folder, const QString &name, qint64 maxBytes, QByteArray *bytes, QString *why = nullptr);

// Puts bytes in the place of name in folder (made owner-only when missing), written whole
// into a new owner-only file beside it first. What stands there is replaced, a link
// included (never followed), unless keepFirst: then a file another process put there in
// the meantime stays and false is returned with error empty.
bool write(const QString &folder, const QString &name, const QByteArray &bytes, bool keepFirst = false,
           QString *error = nullptr);

// Removes what stands in the place of name in folder (a link itself, never its target).
bool remove(const QString &folder, const QString &name);

// A random secret of size bytes kept as name in folder: the sound one there, else one made
// now and kept there, a refused one replaced, said in the log. When two processes make it
// at once, both use the one that reached its place first; where it cannot be kept at all,
// the one made serves this run.
QByteArray randomSecret(const QString &folder, const QString &name, qsizetype size);

// Says in the log that the secret at path was not used, why, and that it is made anew.
void logRefused(const QString &path, const QString &why);

} // namespace BcOwnSecret
