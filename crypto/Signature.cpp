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

const unsigned char *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// A PEM private key, or with Public a PEM private or public key.
TKey ReadPemKey(const QByteArray &Pem, bool Public)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(Pem.constData(), int(Pem.size())),
                                                  &BIO_free);
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key && Public && bio) {
        BIO_reset(bio.get());
        key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    }
    if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        throw EZVOError(QStringLiteral("The key is not an Ed25519 key in PEM form"));
    }
    return TKey(key, &EVP_PKEY_free);
}

} // namespace

bool VerifyEd25519(const QByteArray &Message, const QByteArray &Signature,
                   const QByteArray &PublicKey)
{
    if (Signature.size() != kSignatureSize || PublicKey.size() != kPublicKeySize)
        return false;
    TKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(PublicKey),
                                         size_t(PublicKey.size())),
             &EVP_PKEY_free);
    TDigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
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
