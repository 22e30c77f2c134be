/*
 * Makes and loads the self-signed key pair for a TLS server on this machine. loadOrCreate reads
 * both PEM files through BcOwnSecret and, when neither exists or either is refused, has create
 * write a new pair and reads that back, so fresh and stored pairs take the same path into Qt's
 * types. OpenSSL builds the pair in memory, Qt parses it. Nothing is kept between calls: the
 * folder holds all the state.
 */
#include "webserver/bcsslmaterial.h"

#include "common/boundary/bcownsecret.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace bcsslmaterial {

// Each OpenSSL object is freed by its own function, passed as a template argument; BIO_free_all
// fits this signature because it returns void, where BIO_free returns int.
template<typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Copies the bytes out, since the pointer leads into the BIO's own buffer and ends with it.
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
    // -1 appends; the certificate takes a copy, so the extension is freed here whether or not
    // adding worked.
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// A key pair's files are read whole; a real one is a few kilobytes.
constexpr qint64 pemBytes = 1024 * 1024;

const QString certificateName = QStringLiteral("cert.pem");
const QString keyName = QStringLiteral("key.pem");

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
    // Versions count from zero: 2 means X.509 v3, the one that may carry extensions.
    X509_set_version(certificate.get(), 2);
    QByteArray serial(16, '\0');
    {
        // A random positive serial number.
        for (int i = 0; i < serial.size(); ++i)
            serial[i] = char(QRandomGenerator::system()->bounded(256));
        // Clears the sign bit of the leading byte; for example, 0xA3 becomes 0x23.
        serial[0] = char(serial.at(0) & 0x7F);
        BIGNUM *number = BN_bin2bn(reinterpret_cast<const unsigned char *>(serial.constData()), int(serial.size()), nullptr);
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
        BN_free(number);
    }
    // Starts a day back, so a client whose clock runs somewhat behind still accepts a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // Points into the certificate, which keeps ownership; the entries added below change it in
    // place.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Turnscope preview server"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    // Clients match the host against these alternative names, so another name or address of this
    // machine would fail that check. The last entry is IP: followed by ::1.
    if (!addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1")
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE")
        || !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth"))
        return fail(QStringLiteral("cannot describe the certificate"));
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return fail(QStringLiteral("cannot sign the certificate"));

    Bio keyBio(BIO_new(BIO_s_mem()));
    Bio certificateBio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is stored unencrypted and loadOrCreate needs no passphrase.
    if (!keyBio || !certificateBio
        || PEM_write_bio_PrivateKey_traditional(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1)
        return fail(QStringLiteral("cannot encode the key pair"));

    // Both owner-only: the pair is the program's own secret, never one others could read
    // or have put there.
    QString error;
    if (!BcOwnSecret::write(folder, keyName, bioBytes(keyBio.get()), false, &error)
        || !BcOwnSecret::write(folder, certificateName, bioBytes(certificateBio.get()), false, &error))
        return fail(QStringLiteral("cannot write the key pair into %1: %2").arg(folder, error));
    return true;
}

bool BcSslMaterial::loadOrCreate(const QString &folder, QSslCertificate *certificate, QSslKey *key, QString *errorText)
{
    using namespace bcsslmaterial;
    QByteArray certificateBytes;
    QByteArray keyBytes;
    QString certificateWhy;
    QString keyWhy;
    const BcOwnSecret::Status certificateStatus =
        BcOwnSecret::read(folder, certificateName, pemBytes, &certificateBytes, &certificateWhy);
    const BcOwnSecret::Status keyStatus = BcOwnSecret::read(folder, keyName, pemBytes, &keyBytes, &keyWhy);
    // One refused file replaces both, since a certificate is of use only with the key it was made
    // from.
    const bool refused = certificateStatus == BcOwnSecret::Refused || keyStatus == BcOwnSecret::Refused;
    const bool missing = certificateStatus == BcOwnSecret::Missing && keyStatus == BcOwnSecret::Missing;
    if (refused || missing) {
        // A pair others could read, or one that is a link, is no secret: a new one.
        if (certificateStatus == BcOwnSecret::Refused)
            BcOwnSecret::logRefused(folder + QLatin1Char('/') + certificateName, certificateWhy);
        if (keyStatus == BcOwnSecret::Refused)
            BcOwnSecret::logRefused(folder + QLatin1Char('/') + keyName, keyWhy);
        if (!create(folder, errorText))
            return false;
        if (BcOwnSecret::read(folder, certificateName, pemBytes, &certificateBytes, &certificateWhy) != BcOwnSecret::Sound
            || BcOwnSecret::read(folder, keyName, pemBytes, &keyBytes, &keyWhy) != BcOwnSecret::Sound) {
            if (errorText)
                *errorText = QStringLiteral("cannot read the key pair in %1").arg(folder);
            return false;
        }
    } else if (certificateStatus != BcOwnSecret::Sound || keyStatus != BcOwnSecret::Sound) {
        // Neither refused nor wholly absent: for instance, one file missing beside a sound one.
        // Nothing is written, and the caller gets the error.
        if (errorText)
            *errorText = QStringLiteral("cannot read the key pair in %1").arg(folder);
        return false;
    }
    *certificate = QSslCertificate(certificateBytes, QSsl::Pem);
    *key = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    // Qt's constructors report unreadable PEM only as a null object. Both outputs are already
    // assigned by now, so callers must go by the return value.
    if (certificate->isNull() || key->isNull()) {
        if (errorText)
            *errorText = QStringLiteral("the key pair in %1 is not a PEM certificate and RSA key").arg(folder);
        return false;
    }
    return true;
}

// Kept under a name of its own beside the pair, which create does not write when it replaces the
// pair.
QByteArray BcSslMaterial::prefixSecret(const QString &folder)
{
    return BcOwnSecret::randomSecret(folder, QStringLiteral("prefix.secret"), 32);
}
