/*
 * Wraps an OpenSSL EVP SHA-256 context behind TSha256, with the context held in a hidden struct
 * that is freed with the object. DigestOf streams a file through it in fixed pieces. FileSha256Hex
 * turns a Windows path into a host path first, while HostFileSha256Hex uses the path as given.
 * NormalizedSha256Hex checks only the text's form and hashes nothing.
 */
#include "Sha256.h"

#include "FileSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <openssl/evp.h>

namespace zvo {

struct TSha256::TContext {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~TContext() { EVP_MD_CTX_free(ctx); }
};

TSha256::TSha256() : FContext(std::make_unique<TContext>())
{
    // A null context or a failed init throws, so every later call works on an initialised context.
    if (!FContext->ctx || EVP_DigestInit_ex(FContext->ctx, EVP_sha256(), nullptr) != 1)
        throw EZVOError(QStringLiteral("SHA-256 is not available"));
}

TSha256::~TSha256() = default;

void TSha256::Add(const char *data, qint64 size)
{
    // Sizes of zero or below add nothing.
    if (size > 0)
        EVP_DigestUpdate(FContext->ctx, data, size_t(size));
}

QString TSha256::FinalHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(FContext->ctx, digest, &length);
    // Reinitialising after the final step lets the same object hash a new stream from empty.
    EVP_DigestInit_ex(FContext->ctx, EVP_sha256(), nullptr);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

namespace {

// The digest of the file at HostFile; Name is how an error names it.
QString DigestOf(const QString &HostFile, const QString &Name)
{
    QFile file(HostFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EZVOError(QStringLiteral("Cannot read %1: %2").arg(Name, file.errorString()));
    TSha256 sha;
    // Pieces are 65536 bytes, so a 200000-byte file takes four reads with data, then a read of 0
    // that ends the loop.
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            throw EZVOError(QStringLiteral("Cannot read %1: %2").arg(Name, file.errorString()));
        if (got == 0)
            break;
        sha.Add(piece.constData(), got);
    }
    return sha.FinalHex();
}

} // namespace

QString FileSha256Hex(const QString &winPath)
{
    return DigestOf(HostPath(winPath), winPath);
}

QString HostFileSha256Hex(const QString &hostPath)
{
    return DigestOf(hostPath, hostPath);
}

QString NormalizedSha256Hex(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString trimmed = text.trimmed();
    // The text is trimmed before matching so blanks around it pass; lower case gives one spelling
    // to compare against.
    return hex.match(trimmed).hasMatch() ? trimmed.toLower() : QString();
}

} // namespace zvo
