/*
 * Checks and makes Ed25519 signatures through OpenSSL's EVP interface. VerifyEd25519 screens the
 * raw key with Ed25519PublicKeyProblem before OpenSSL sees it. SignEd25519 and Ed25519PublicKey
 * load PEM text through ReadPemKey, which throws EZVOError for anything but an Ed25519 key. Keys
 * and contexts sit in unique_ptrs with their free functions, so every return or throw releases
 * them.
 */
#include "Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace zvo {

namespace {

using TKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TDigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr int kSignatureSize = 64;
constexpr int kPublicKeySize = 32;

// OpenSSL takes buffers as unsigned char pointers; this only reinterprets the array's data.
const unsigned char *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// A PEM private key, or with Public a PEM private or public key.
TKey ReadPemKey(const QByteArray &Pem, bool Public)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(Pem.constData(), int(Pem.size())),
                                                  &BIO_free);
    // The private form is tried first, so a private PEM passes either way; only with Public is the
    // public form tried after that fails.
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key && Public && bio) {
        // The failed private read may have moved the read position; rewinding lets the public read
        // start from the top.
        BIO_reset(bio.get());
        key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    }
    // Also rejects a readable key of another type; EVP_PKEY_free accepts null, so this one free
    // covers both cases.
    if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        throw EZVOError(QStringLiteral("The key is not an Ed25519 key in PEM form"));
    }
    return TKey(key, &EVP_PKEY_free);
}

// The y of every point of small order, without the sign bit (little-endian): 1 (the
// identity), -1 (order 2), 0 (order 4) and the two of order 8. With either sign they are
// the eight small-order encodings.
const char *const kSmallOrderY[] = {
    "0100000000000000000000000000000000000000000000000000000000000000",
    "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "0000000000000000000000000000000000000000000000000000000000000000",
    "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
    "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
};

// y at or above the field's prime 2^255 - 19 is a second spelling of a smaller y.
bool isCanonicalY(const QByteArray &y)
{
    // Example: y[31] is at most 0x7f once the sign bit is cleared. Bytes ec ff…ff 7f are p − 1 and
    // canonical; ed ff…ff 7f are p itself, pass this test and reach the loop, which finds every
    // middle byte 0xff and returns false.
    if (quint8(y[31]) != 0x7f || quint8(y[0]) < 0xed)
        return true;
    for (int i = 1; i < 31; ++i)
        if (quint8(y[i]) != 0xff)
            return true;
    return false;
}

} // namespace

QString Ed25519PublicKeyProblem(const QByteArray &PublicKey)
{
    if (PublicKey.size() != kPublicKeySize)
        return QStringLiteral("it is not %1 bytes long").arg(kPublicKeySize);
    QByteArray y = PublicKey;
    // Clearing x's sign bit leaves y alone, so each table entry matches both signed encodings of
    // its point.
    y[31] = char(y[31] & 0x7f);
    if (!isCanonicalY(y))
        return QStringLiteral("it is not the canonical encoding of a point");
    for (const char *smallOrder : kSmallOrderY)
        if (y == QByteArray::fromHex(smallOrder))
            return QStringLiteral("it is a point of small order, which any forged signature "
                                  "matches");
    return QString();
}

bool VerifyEd25519(const QByteArray &Message, const QByteArray &Signature,
                   const QByteArray &PublicKey)
{
    // A wrong length or a problem key returns false before any OpenSSL call.
    if (Signature.size() != kSignatureSize || !Ed25519PublicKeyProblem(PublicKey).isEmpty())
        return false;
    TKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(PublicKey),
                                         size_t(PublicKey.size())),
             &EVP_PKEY_free);
    TDigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null digest type here and the one-shot verify
    // over the whole message.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), Bytes(Signature), size_t(Signature.size()), Bytes(Message),
                            size_t(Message.size()))
           == 1;
}

QByteArray SignEd25519(const QByteArray &Message, const QByteArray &PrivateKeyPem)
{
    const TKey key = ReadPemKey(PrivateKeyPem, false);
    TDigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(kSignatureSize, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    // Any failing step, or a signature not exactly 64 bytes long, throws.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                          Bytes(Message), size_t(Message.size()))
               != 1
        || length != size_t(kSignatureSize))
        throw EZVOError(QStringLiteral("Signing failed"));
    return signature;
}

QByteArray Ed25519PublicKey(const QByteArray &KeyPem)
{
    const TKey key = ReadPemKey(KeyPem, true);
    QByteArray raw(kPublicKeySize, Qt::Uninitialized);
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()),
                                    &length)
            != 1
        || length != size_t(kPublicKeySize))
        throw EZVOError(QStringLiteral("The key's public part cannot be read"));
    return raw;
}

} // namespace zvo
