#pragma once
// Signing keys made for one test run.
#include <QByteArray>
#include <QProcess>

namespace zvo::test {

// A fresh Ed25519 private key as `openssl genpkey` writes it (PEM); empty when openssl cannot
// be run.
inline QByteArray NewPrivateKeyPem()
{
    QProcess openssl;
    openssl.start("openssl", {"genpkey", "-algorithm", "ed25519"});
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return QByteArray();
    return openssl.readAllStandardOutput();
}

} // namespace zvo::test
