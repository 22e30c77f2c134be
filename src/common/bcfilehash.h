// A fast content fingerprint of a file: enough to tell a swapped photo from the one a
// tile or a copy was made from, where size and time say nothing (a copy that keeps the
// time, an archive extracted over the old files). Not for security.
#pragma once

#include <QByteArray>
#include <QString>

// 64 bits of the file's bytes as 16 hex digits, or an empty array when the file cannot
// be read whole.
QByteArray fileContentHash(const QString &path);
