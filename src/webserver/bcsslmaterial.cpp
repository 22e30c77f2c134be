#include "webserver/bcsslmaterial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace bcsslmaterial {

template<typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before any byte is written, so the key is never readable by others.
    file.setPermissions(permissions);
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace bcsslmaterial

QString BcSslMaterial::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sslserver");
}

bool BcSslMaterial::create(const QString &folder, QString *errorText)
{
    using namespace bcsslmaterial;
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    Key key(EVP_RSA_gen(2048));
    if (!key)
        return fail(QStringLiteral("cannot make an RSA key"));
    Certificate certificate(X509_new());
    if (!certificate)
        return fail(QStringLiteral("cannot make a certificate"));
    X509_set_version(certificate.get(), 2);
    QByteArray serial(16, '\0');
    {
        // A random positive serial number.
        for (int i = 0; i < serial.size(); ++i)
            serial[i] = char(QRandomGenerator::system()->bounded(256));
        serial[0] = char(serial.at(0) & 0x7F);
        BIGNUM *number = BN_bin2bn(reinterpret_cast<const unsigned char *>(serial.constData()), int(serial.size()), nullptr);
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
        BN_free(number);
    }
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Turnscope preview server"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    if (!addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1")
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE")
        || !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth"))
        return fail(QStringLiteral("cannot describe the certificate"));
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return fail(QStringLiteral("cannot sign the certificate"));

    Bio keyBio(BIO_new(BIO_s_mem()));
    Bio certificateBio(BIO_new(BIO_s_mem()));
    if (!keyBio || !certificateBio
        || PEM_write_bio_PrivateKey_traditional(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1)
        return fail(QStringLiteral("cannot encode the key pair"));

    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!writeFile(folder + QStringLiteral("/key.pem"), bioBytes(keyBio.get()), QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !writeFile(folder + QStringLiteral("/cert.pem"), bioBytes(certificateBio.get()),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return fail(QStringLiteral("cannot write the key pair into %1").arg(folder));
    return true;
}

bool BcSslMaterial::loadOrCreate(const QString &folder, QSslCertificate *certificate, QSslKey *key, QString *errorText)
{
    const QString certificatePath = folder + QStringLiteral("/cert.pem");
    const QString keyPath = folder + QStringLiteral("/key.pem");
    if (!QFileInfo::exists(certificatePath) && !QFileInfo::exists(keyPath) && !create(folder, errorText))
        return false;
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("cannot read the key pair in %1").arg(folder);
        return false;
    }
    *certificate = QSslCertificate(&certificateFile, QSsl::Pem);
    *key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate->isNull() || key->isNull()) {
        if (errorText)
            *errorText = QStringLiteral("the key pair in %1 is not a PEM certificate and RSA key").arg(folder);
        return false;
    }
    return true;
}

QByteArray BcSslMaterial::prefixSecret(const QString &folder)
{
    using namespace bcsslmaterial;
    const QString path = folder + QStringLiteral("/prefix.secret");
    const qsizetype secretBytes = 32;
    QFile kept(path);
    if (kept.open(QIODevice::ReadOnly)) {
        const QByteArray secret = kept.read(secretBytes + 1);
        if (secret.size() == secretBytes)
            return secret;
    }
    QByteArray secret(secretBytes, Qt::Uninitialized);
    for (char &byte : secret)
        byte = char(QRandomGenerator::system()->bounded(256));
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeFile(path, secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return secret;
}
