// SHA-256 of streams and files, and Ed25519 signatures: published vectors, the lengths and
// keys that must be refused, and a key pair made here by openssl.
#include "Error.h"
#include "Sha256.h"
#include "Sha256Pipe.h"
#include "Signature.h"
#include "TempDrive.h"
#include "TestKeys.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::NewPrivateKeyPem;

TEST(Sha256, KnownVectorsWholeAndInPieces)
{
    const struct {
        QByteArray input;
        const char *hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    test::TempDrive drive;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        TSha256 whole;
        whole.Add(c.input);
        EXPECT_EQ(whole.FinalHex(), c.hex);
        TSha256 pieces;
        for (qsizetype at = 0; at < c.input.size(); at += 999)
            pieces.Add(c.input.mid(at, 999));
        EXPECT_EQ(pieces.FinalHex(), c.hex);
        EXPECT_EQ(pieces.FinalHex(), cases[0].hex) << "starts again after the digest";
        drive.WriteFile("f.bin", c.input);
        EXPECT_EQ(FileSha256Hex("C:\\f.bin"), c.hex);
    }
    EXPECT_THROW(FileSha256Hex("C:\\missing.bin"), EZVOError);
}

// The thread's digest is the plain one, for streams shorter and longer than its blocks.
TEST(Sha256, ThePipeGivesTheSameDigest)
{
    for (const qsizetype size : {qsizetype(0), qsizetype(1000), qsizetype(9 * (1 << 20) + 7)}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 4093);
        TSha256 plain;
        plain.Add(bytes);
        const QString want = plain.FinalHex();
        TSha256Pipe pipe;
        for (qsizetype at = 0; at < size; at += 16381)
            pipe.Add(bytes.constData() + at, qMin<qsizetype>(16381, size - at));
        EXPECT_EQ(pipe.FinalHex(), want);
        pipe.Add(bytes);
        EXPECT_EQ(pipe.FinalHex(), want) << "starts again";
        TSha256Pipe dropped;
        dropped.Add(bytes); // goes without its digest being asked for
    }
}

TEST(Sha256, ChecksumTextsAreNormalizedOrRefused)
{
    const QString hex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(NormalizedSha256Hex(hex), hex);
    EXPECT_EQ(NormalizedSha256Hex("  " + hex.toUpper() + "\t"), hex);
    for (const QString &bad : {QString(), hex.chopped(1), hex + "0", hex.chopped(1) + "g",
                               hex.left(32) + " " + hex.mid(32)})
        EXPECT_EQ(NormalizedSha256Hex(bad), QString()) << bad.toStdString();
}

// The first test vector of RFC 8032: the empty message.
TEST(Ed25519, PublishedVectorAndWhatMustFail)
{
    const QByteArray key = QByteArray::fromHex(
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray signature = QByteArray::fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e"
        "39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(VerifyEd25519(QByteArray(), signature, key));

    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    QByteArray otherKey = key;
    otherKey[0] = char(otherKey[0] ^ 1);
    EXPECT_FALSE(VerifyEd25519(QByteArray(), flipped, key));
    EXPECT_FALSE(VerifyEd25519("x", signature, key)) << "another message";
    EXPECT_FALSE(VerifyEd25519(QByteArray(), signature, otherKey));
    EXPECT_FALSE(VerifyEd25519(QByteArray(), signature.chopped(1), key));
    EXPECT_FALSE(VerifyEd25519(QByteArray(), signature + '\0', key));
    EXPECT_FALSE(VerifyEd25519(QByteArray(), signature, key.chopped(1)));
    EXPECT_FALSE(VerifyEd25519(QByteArray(), signature, QByteArray()));
    EXPECT_FALSE(VerifyEd25519(QByteArray(), QByteArray(), key));
}

TEST(Ed25519, SignedWithAGeneratedKeyCheckedWithItsPublicKeyOnly)
{
    const QByteArray pem = NewPrivateKeyPem(), otherPem = NewPrivateKeyPem();
    ASSERT_FALSE(pem.isEmpty()) << "openssl genpkey could not be run";
    const QByteArray message = "[Docs]\r\nZipName=Docs.zip\r\n";
    const QByteArray signature = SignEd25519(message, pem);
    const QByteArray key = Ed25519PublicKey(pem);
    ASSERT_EQ(signature.size(), 64);
    ASSERT_EQ(key.size(), 32);
    EXPECT_TRUE(VerifyEd25519(message, signature, key));
    EXPECT_FALSE(VerifyEd25519(message + " ", signature, key));
    EXPECT_FALSE(VerifyEd25519(message, signature, Ed25519PublicKey(otherPem)));
    EXPECT_THROW(SignEd25519(message, "not a key"), EZVOError);
    EXPECT_THROW(Ed25519PublicKey("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"),
                 EZVOError);
}

// A key of small order lets a signature made without any private key verify: R one of the
// small-order points and S zero. Such keys, and second spellings of a point, are refused.
TEST(Ed25519, KeysOfSmallOrderAndOtherSpellingsAreRefused)
{
    const char *const smallOrder[] = {
        "0100000000000000000000000000000000000000000000000000000000000000",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "0000000000000000000000000000000000000000000000000000000000000080",
        "0000000000000000000000000000000000000000000000000000000000000000",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85",
    };
    const QByteArray messages[] = {"", "[Docs]\r\nZipName=Docs.zip\r\n", "anything at all"};
    for (const char *hex : smallOrder) {
        SCOPED_TRACE(hex);
        const QByteArray key = QByteArray::fromHex(hex);
        EXPECT_TRUE(Ed25519PublicKeyProblem(key).contains("small order"));
        for (const QByteArray &message : messages)
            for (const char *r : smallOrder)
                EXPECT_FALSE(VerifyEd25519(message, QByteArray::fromHex(r) + QByteArray(32, 0), key))
                    << "forged with R " << r;
    }
    // y = p and y = p + 1 spell 0 and 1 a second time.
    for (const char *hex : {"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
                            "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"})
        EXPECT_TRUE(Ed25519PublicKeyProblem(QByteArray::fromHex(hex)).contains("canonical")) << hex;
    EXPECT_EQ(Ed25519PublicKeyProblem(QByteArray(31, 1)), "it is not 32 bytes long");
    EXPECT_EQ(Ed25519PublicKeyProblem(QByteArray::fromHex(
                  "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")),
              QString());
}
