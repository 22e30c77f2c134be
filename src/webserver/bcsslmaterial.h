// The preview server's private material, in the data location's "sslserver" folder: the
// TLS certificate and key of its HTTPS side, and the secret its URL prefixes are made
// with. No pair ships with the program: the first HTTPS start makes one for this
// installation; a pair the user puts there ("cert.pem", "key.pem") is used when both are
// the user's own regular files that no one else may read or change. Anything else in
// their place (a link, a file others may read) is no secret: a new pair replaces it.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace BcSslMaterial {

// The data location's "sslserver" folder.
QString defaultFolder();

// Reads the pair from folder, making it first when neither file exists or either is not
// the program's own (said in the log). False with a reason when there is no usable pair.
bool loadOrCreate(const QString &folder, QSslCertificate *certificate, QSslKey *key, QString *errorText);

// Writes a new self-signed certificate for localhost and its RSA key, both readable by
// their owner only.
bool create(const QString &folder, QString *errorText);

// This installation's secret of the URL prefixes ("prefix.secret" in folder, readable by
// its owner only), made at the first call. Where it cannot be kept, one for this run.
QByteArray prefixSecret(const QString &folder);

} // namespace BcSslMaterial
