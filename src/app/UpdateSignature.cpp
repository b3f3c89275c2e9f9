/*
 * Checks and makes Ed25519 signatures through OpenSSL. Raw keys and base64 signature files cross
 * the interface as QByteArray, while OpenSSL objects are held by unique_ptr aliases with matching
 * free functions, so every early return releases them. verify checks sizes and decodes before any
 * OpenSSL call; sign and publicKeyFromPem read PEM text through a memory BIO.
 */
#include "app/UpdateSignature.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace UpdateSignature {

namespace {

// Deleters that hand each OpenSSL object back to its own free function.
struct KeyFree
{
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree
{
    void operator()(BIO* b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// BIO_new_mem_buf reads the buffer in place, so bytes must outlive the returned BIO; the size is
// cast to int.
Bio memoryBio(const QByteArray& bytes)
{
    return Bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// The private half of the update key pair is not in the sources; this is its public half.
constexpr unsigned char TrustedKey[PublicKeyBytes] = {
    0x4d, 0x9f, 0x54, 0x03, 0x8e, 0x1f, 0xbf, 0x32, 0x9d, 0xbb, 0x1b, 0xd1, 0x62, 0xb3, 0x98, 0x43,
    0xfe, 0xc1, 0x65, 0x48, 0xdc, 0xa1, 0xd7, 0xe6, 0x2e, 0x5d, 0x32, 0x0f, 0x50, 0x10, 0x1e, 0x4f,
};

} // namespace

QByteArray BuiltInPublicKey()
{
    // A copy of the 32 built-in bytes.
    return QByteArray(reinterpret_cast<const char*>(TrustedKey), PublicKeyBytes);
}

bool verify(const QByteArray& message, const QByteArray& signatureFile, const QByteArray& publicKey)
{
    // The 1024-byte cap bounds the work done on an oversized signature file before any decoding.
    if (publicKey.size() != PublicKeyBytes || signatureFile.size() > 1024)
        return false;
    // Trimming allows white space around the text; aborting on decode errors makes any stray
    // character inside it fail.
    const auto decoded =
        QByteArray::fromBase64Encoding(signatureFile.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // A valid signature decodes to exactly 64 bytes, so anything longer or shorter is refused
    // here.
    if (!decoded || decoded.decoded.size() != SignatureBytes)
        return false;
    // Null when the bytes are not a usable Ed25519 public key, which the test below catches.
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                        PublicKeyBytes));
    Context ctx(EVP_MD_CTX_new());
    if (!key || !ctx)
        return false;
    // Ed25519 hashes the message itself: no digest is named.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only a result of 1 means the signature matches; 0 (mismatch) and negative values (errors)
    // both give false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                            SignatureBytes, reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

QByteArray sign(const QByteArray& message, const QByteArray& privateKeyPem, QString* error)
{
    // Sets the reason when one was asked for and returns the empty signature every failure ends
    // with.
    auto failed = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    Bio bio = memoryBio(privateKeyPem);
    if (!bio)
        return failed("out of memory");
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // A PEM key of another type, such as RSA, is refused, since verify takes only Ed25519 keys.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return failed("not an Ed25519 private key in PEM form");
    Context ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return failed("cannot start signing");
    QByteArray signature(SignatureBytes, '\0');
    // Passed in as the buffer's room and set to the length written; anything but 64 counts as
    // failure.
    size_t length = SignatureBytes;
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size())) != 1 ||
        length != SignatureBytes)
        return failed("signing failed");
    // 64 bytes give 88 base64 characters plus a newline, which verify's trimming accepts.
    return signature.toBase64() + '\n';
}

QByteArray publicKeyFromPem(const QByteArray& pem)
{
    Key key;
    // A fresh BIO is made for the private-key attempt because the first read has consumed the
    // first one.
    if (Bio bio = memoryBio(pem))
        key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        if (Bio bio = memoryBio(pem))
            key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // Only Ed25519 keys give a result, whether they came from public or private PEM text.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    QByteArray raw(PublicKeyBytes, '\0');
    size_t length = PublicKeyBytes;
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
        length != PublicKeyBytes)
        return {};
    return raw;
}

} // namespace UpdateSignature
