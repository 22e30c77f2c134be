// The TLS certificate and key of the preview server's HTTPS side. No pair ships with the
// program: the first HTTPS start makes one for this installation in the data location's
// "sslserver" folder; a pair the user puts there ("cert.pem", "key.pem") is used as it is.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace BcSslMaterial {

// The data location's "sslserver" folder.
QString defaultFolder();

// Reads the pair from folder, making it first when neither file exists. False with a
// reason when there is no usable pair.
bool loadOrCreate(const QString &folder, QSslCertificate *certificate, QSslKey *key, QString *errorText);

// Writes a new self-signed certificate for localhost and its RSA key; the key file is
// readable by its owner only.
bool create(const QString &folder, QString *errorText);

} // namespace BcSslMaterial
