// An installer built with the maker's public key takes the install list only with its
// signature: a changed list, a missing signature and one made with another key are refused
// before anything is read, the local copy kept as it was. The checksum keys the list carries.
#include "DialogScript.h"
#include "FamilyFormats.h"
#include "FixtureDistribution.h"
#include "FileSystem.h"
#include "FtpFixture.h"
#include "HttpsTestSource.h"
#include "InstallList.h"
#include "InstallListReader.h"
#include "Signature.h"
#include "SourceChain.h"
#include "TempDrive.h"
#include "TestKeys.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace zvo;
using zvo::test::NewPrivateKeyPem;
using zvo::test::TDialogScript;

namespace {

const QString kProgramDir = QStringLiteral("C:\\Program\\");
const QString kHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

} // namespace

class SignedList : public FtpFixture {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        FDrive.WriteFile("Program/InstallList.ini", "[Old]\r\n");
        FMaker = NewPrivateKeyPem();
        FStranger = NewPrivateKeyPem();
        ASSERT_FALSE(FMaker.isEmpty()) << "openssl genpkey could not be run";
        SetListPublicKey(Ed25519PublicKey(FMaker));
        StartServer();
        FClient = std::make_unique<TFtpClient>(Settings());
    }
    void TearDown() override { SetListPublicKey(QByteArray()); }

    bool Load() { return LoadInstallList(*FClient, FTable, kProgramDir); }
    QStringList ProgramFiles() const
    {
        return QDir(FDrive.Host("Program")).entryList(QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<TFtpClient> FClient;
    TInstallTable FTable;
    QByteArray FMaker, FStranger;
};

TEST_F(SignedList, AListSignedWithTheKeyIsTakenWithItsChecksums)
{
    const QByteArray list = "[Docs]\r\nZipName=Docs.zip\r\nSHA256= " + kHex.toUpper().toLatin1()
                            + " \r\n[Cat]\r\nNodePath=UCAC4\\\r\nSHA256SUMS=" + kHex.toLatin1()
                            + "\r\nsha256sums.U4I=" + kHex.toLatin1() + "\r\n";
    FDist.writeRawInstallList(list);
    FDist.addFile("/ZVODL/", "InstallList.ini.sig", SignEd25519(list, FMaker));
    TDialogScript noBoxes;

    ASSERT_TRUE(Load());

    ASSERT_EQ(FTable.RecordCount(), 2);
    EXPECT_EQ(FTable.Record(0).SHA256, kHex);
    EXPECT_TRUE(FTable.Record(0).SHA256SUMS.isEmpty());
    EXPECT_EQ(FTable.Record(1).SHA256, QString());
    EXPECT_EQ(FTable.Record(1).SHA256SUMS, (QMap<QString, QString>{{"", kHex}, {"u4i", kHex}}));
    EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), list);
    EXPECT_EQ(ProgramFiles(), QStringList({"InstallList.ini"}));
    EXPECT_FALSE(FClient->Connected());
    EXPECT_EQ(FServer->commandCount("PASS"), 1) << "one connection carries list and signature";
}

TEST_F(SignedList, ListsThatAreNotTheMakersAreRefusedBeforeTheyAreRead)
{
    const QByteArray list = "[Docs]\r\nZipName=Docs.zip\r\n";
    const QString notSigned = "InstallList.ini is not signed by the maker: the install list was "
                              "changed on its way or comes from elsewhere, so nothing is "
                              "installed from it";
    struct Case {
        const char *what;
        QByteArray served;    // the list on the server
        QByteArray signature; // empty: no signature file
        QString message;      // exact, or a prefix when it ends in "\n"
    };
    const Case cases[] = {
        {"tampered list", "[Docs]\r\nZipName=Evil.zip\r\n", SignEd25519(list, FMaker), notSigned},
        {"signed by another key", list, SignEd25519(list, FStranger), notSigned},
        {"cut signature", list, SignEd25519(list, FMaker).chopped(1), notSigned},
        {"no signature", list, QByteArray(),
         "InstallList.ini is not signed: its signature InstallList.ini.sig could not be "
         "downloaded\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FDist.writeRawInstallList(c.served);
        QFile::remove(FDist.hostPathOf("/ZVODL/", "InstallList.ini.sig"));
        if (!c.signature.isEmpty())
            FDist.addFile("/ZVODL/", "InstallList.ini.sig", c.signature);
        TDialogScript boxes;
        boxes.Press("OK");

        EXPECT_FALSE(Load());

        ASSERT_EQ(boxes.MessageTexts().size(), 1);
        const QString shown = boxes.MessageTexts().at(0);
        if (c.message.endsWith('\n'))
            EXPECT_TRUE(shown.startsWith(c.message) && shown.size() > c.message.size())
                << shown.toStdString();
        else
            EXPECT_EQ(shown, c.message);
        EXPECT_EQ(boxes.Messages().at(0).Kind, TMsgDlgType::mtError);
        EXPECT_EQ(FTable.RecordCount(), 0);
        EXPECT_FALSE(FClient->Connected());
        EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), "[Old]\r\n");
        EXPECT_EQ(ProgramFiles(), QStringList({"InstallList.ini"})) << "no side file left";
    }
}

// A key of small order (here the identity) matches a signature forged without any private
// key; an installer built with one refuses every list before it connects.
TEST_F(SignedList, AKeyThatAnyForgeryMatchesIsRefusedBeforeConnecting)
{
    const QByteArray identity = QByteArray::fromHex(
        "0100000000000000000000000000000000000000000000000000000000000000");
    SetListPublicKey(identity);
    FDist.writeRawInstallList("[Evil]\r\nZipName=Evil.zip\r\n");
    FDist.addFile("/ZVODL/", "InstallList.ini.sig", identity + QByteArray(32, 0));
    TDialogScript boxes;
    boxes.Press("OK");

    EXPECT_FALSE(Load());

    EXPECT_EQ(boxes.MessageTexts(),
              QStringList({"The installer's key for InstallList.ini cannot check its signature "
                           "(it is a point of small order, which any forged signature "
                           "matches), so nothing is installed from it"}));
    EXPECT_EQ(FTable.RecordCount(), 0);
    EXPECT_EQ(FServer->commandCount("CONNECT"), 0);
    EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), "[Old]\r\n");
}

// Without a key the signature is not asked for: a list alone loads as it always did.
TEST_F(SignedList, WithoutAKeyNoSignatureIsFetched)
{
    SetListPublicKey(QByteArray());
    FDist.writeRawInstallList("[Docs]\r\nZipName=Docs.zip\r\n");
    TDialogScript noBoxes;
    ASSERT_TRUE(Load());
    EXPECT_EQ(FTable.RecordCount(), 1);
    EXPECT_FALSE(FServer->commandLog().join('\n').contains("InstallList.ini.sig"));
}

TEST(InstallListChecksums, AMalformedChecksumIsABadSection)
{
    InitFamilyFormats();
    test::TempDrive drive;
    struct Case {
        const char *key;
        QString value;
    };
    for (const Case &c : {Case{"SHA256", kHex.chopped(1)}, Case{"SHA256", kHex + "0"},
                          Case{"SHA256", "sha256:" + kHex}, Case{"SHA256SUMS", "xyz"},
                          Case{"SHA256SUMS.u4b", kHex.left(63) + "g"}}) {
        SCOPED_TRACE(c.value.toStdString());
        drive.WriteFile("InstallList.ini", ("[Good]\r\nSHA256=\r\n[Bad]\r\n" + QString(c.key)
                                            + "=" + c.value + "\r\n")
                                               .toLatin1());
        TInstallTable table;
        QString error;
        EXPECT_FALSE(ReadInstallList("C:\\InstallList.ini", table, error));
        EXPECT_EQ(error, "Error reading Bad");
        ASSERT_EQ(table.RecordCount(), 1);
        EXPECT_EQ(table.Record(0).SHA256, QString()) << "an empty value is no checksum";
    }
}

// The list and its signature come from one source: the first that serves a list the key
// takes. A source out of reach or with a tampered list passes the load on; a web server whose
// certificate is not trusted is refused as one out of reach is.
TEST_F(SignedList, TheListComesFromTheFirstSourceThatServesTheMakersList)
{
    const QByteArray list = "[Docs]\r\nZipName=Docs.zip\r\n";
    FDist.writeRawInstallList(list);
    FDist.addFile("/ZVODL/", "InstallList.ini.sig", SignEd25519(list, FMaker));
    FDrive.WriteFile("Copy/ZVODL/InstallList.ini", "[Docs]\r\nZipName=Evil.zip\r\n");
    FDrive.WriteFile("Copy/ZVODL/InstallList.ini.sig", SignEd25519(list, FMaker));
    test::THttpsTestServer https(FServerDir.path());
    https.Start();
    test::THttpsServerOptions stranger;
    stranger.UntrustedCertificate = true;
    test::THttpsTestServer untrusted(FServerDir.path(), stranger);
    untrusted.Start();

    TSourceSettings dead = TSourceSettings::OfServer(Settings());
    dead.Ftp.Port = 1; // nobody listens there
    const TSourceSettings copy = TSourceSettings::OfFolder("C:\\Copy\\");
    const TSourceSettings web = test::HttpsSourceOf(https);
    const TSourceSettings unknownWeb = test::HttpsSourceOf(untrusted);
    TDialogScript noBoxes;
    TSourceChain sources({dead, unknownWeb, copy, web});

    ASSERT_TRUE(LoadInstallList(sources, FTable, kProgramDir, TRetryPolicy{{10}}));

    EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), list);
    EXPECT_EQ(ProgramFiles(), QStringList({"InstallList.ini"}));
    EXPECT_EQ(https.LogCount("GET"), 2) << "the list and its signature";
    EXPECT_EQ(untrusted.LogCount("GET"), 0);

    // No source left that serves it: the last one's failure is told.
    TSourceChain none({dead, unknownWeb});
    TDialogScript box;
    box.Press("OK");
    EXPECT_FALSE(LoadInstallList(none, FTable, kProgramDir, TRetryPolicy{{10}}));
    ASSERT_EQ(box.MessageTexts().size(), 1);
    EXPECT_TRUE(box.MessageTexts().at(0).contains("not trusted"))
        << box.MessageTexts().at(0).toStdString();
}
