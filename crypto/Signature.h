#pragma once
// Ed25519 signatures of whole files: the maker signs the install list with a private key, the
// installer checks it with the public key it was built with.
#include "Error.h"

#include <QByteArray>
#include <QString>

namespace zvo {

// Why a raw public key cannot check signatures, or empty: it is not 32 bytes, not the one
// encoding of a point, or a point of small order (the identity and the seven others), for
// which a forged signature verifies for any message.
QString Ed25519PublicKeyProblem(const QByteArray &PublicKey);

// True when Signature (64 bytes) is PublicKey's (32 raw bytes) signature of Message. False
// for a wrong signature, a key or signature of the wrong length or a key with a problem,
// never an exception.
bool VerifyEd25519(const QByteArray &Message, const QByteArray &Signature,
                   const QByteArray &PublicKey);

// Signs Message with a private key in PEM form (as `openssl genpkey -algorithm ed25519`
// writes it). EZVOError when the key is not an Ed25519 private key.
QByteArray SignEd25519(const QByteArray &Message, const QByteArray &PrivateKeyPem);

// The raw 32-byte public key of a PEM private or public Ed25519 key; EZVOError otherwise.
QByteArray Ed25519PublicKey(const QByteArray &KeyPem);

} // namespace zvo
