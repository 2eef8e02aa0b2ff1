// Catalog folders checked against their checksum lists: the list fetched first and checked
// against the install list's key, then every file against the list. A file or archive that is
// not the listed one leaves nothing of itself installed; a list that is not the named one
// stops the folder before any of it is fetched; the list itself is never installed.
#include "CatalogFixture.h"
#include "ChecksumList.h"
#include "DialogScript.h"
#include "HttpsTestSource.h"
#include "Sha256.h"
#include "SourceChain.h"
#include "ATLAS2Download.h"
#include "UCAC4Download.h"

#include <QFileInfo>
#include <QSet>

using namespace zvo;
using cattest::CatalogDownloads;
using zvo::test::HostTree;

namespace {

const QString kApass = "/STARCATS/APASS";
const QString kAtlas = "/STARCATS/ZVOATLAS2/";
const QString kUcac = "/STARCATS/UCAC4/";

QByteArray readHost(const QString &host)
{
    QFile f(host);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sha256Of(const QByteArray &bytes)
{
    TSha256 sha;
    sha.Add(bytes);
    return sha.FinalHex();
}

} // namespace

class CatalogChecksums : public CatalogDownloads {
protected:
    // Writes the folder's SHA256SUMS as sha256sum does, from the files there now; returns
    // the list's own checksum.
    QString WriteSums(const QString &ServerDir)
    {
        QDir dir(FDist.hostPathOf(ServerDir));
        QByteArray sums;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            if (name != ChecksumListName)
                sums += sha256Of(readHost(dir.filePath(name))).toLatin1() + "  " + name.toUtf8() + "\n";
        return sha256Of(readHost(FDist.addFile(ServerDir, ChecksumListName, sums)));
    }
    // The catalog record the install list has for the folder, handed to the downloader as
    // the window does.
    void UseRecord(const QString &ServerPath, const QMap<QString, QString> &Sums)
    {
        TInstallRecord rec;
        rec.NodePath = "CAT\\";
        rec.ServerPath = ServerPath;
        rec.SHA256SUMS = Sums;
        FTable.EmptyDataSet();
        FTable.Append(rec);
        FCatalogs->SetChecksums(TCatalogChecksums::FromTable(FTable));
    }
};

TEST_F(CatalogChecksums, AFolderIsCheckedFileByFileAgainstItsList)
{
    struct Case {
        const char *what;
        bool key;            // the install list names the folder's list
        bool tamperFile;     // b.cat changed after the list was made
        bool tamperList;     // SHA256SUMS changed after the install list was made
        bool result;
        QStringList installed;
        QString box;         // start of the one box, empty: none
    };
    const Case cases[] = {
        {"no key: as before", false, false, false, true, {"a.cat", "b.cat"}, ""},
        {"all match", true, false, false, true, {"a.cat", "b.cat"}, ""},
        {"tampered catalog file", true, true, false, true, {"a.cat"},
         "Exception getting catalog\nb.cat arrived damaged: it is not the file the install "
         "list names\n\nThe checksum of b.cat does not match (SHA-256 "},
        {"tampered checksum list", true, false, true, false, {},
         "Exception getting catalog\nSHA256SUMS arrived damaged: it is not the file the "
         "install list names\n\nThe checksum of SHA256SUMS does not match (SHA-256 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(FServerDir.path()).removeRecursively();
        QDir(FDrive.Host("CAT")).removeRecursively();
        FDist.addFile(kApass, "a.cat", "ay");
        FDist.addFile(kApass, "b.cat", "bee");
        const QString listSha = WriteSums(kApass);
        if (c.tamperFile)
            FDist.addFile(kApass, "b.cat", "evil bee");
        if (c.tamperList)
            FDist.addFile(kApass, ChecksumListName,
                          readHost(FDist.hostPathOf(kApass, ChecksumListName)) + "\n");
        Connect();
        UseRecord(kApass, c.key ? QMap<QString, QString>{{"", listSha}} : QMap<QString, QString>{});
        test::TDialogScript dialogs;
        if (!c.box.isEmpty())
            dialogs.Press("OK");

        EXPECT_EQ(FCatalogs->CopyServerDirectory(kApass, "C:\\CAT\\APASS\\"), c.result);

        EXPECT_EQ(HostTree(FDrive.Host("CAT/APASS")), c.installed);
        if (c.installed.contains("b.cat")) {
            EXPECT_EQ(FDrive.ReadFile("CAT/APASS/b.cat"), "bee");
        }
        if (c.box.isEmpty()) {
            EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
        } else {
            ASSERT_EQ(dialogs.MessageTexts().size(), 1);
            EXPECT_TRUE(dialogs.MessageTexts().at(0).startsWith(c.box))
                << dialogs.MessageTexts().at(0).toStdString();
        }
        EXPECT_EQ(Retrieved().contains(ChecksumListName), c.key);
        EXPECT_EQ(Retrieved().contains("a.cat"), !c.tamperList) << "nothing fetched after a bad list";
        EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty());
    }
}

TEST_F(CatalogChecksums, ATamperedZoneArchiveIsNeitherExtractedNorKept)
{
    for (const QString Z : {"000", "015"})
        FDist.addPackage({Z + ".zip", kAtlas, {{Z + "/" + Z + "a.rc2", "zone " + Z.toLatin1()}}});
    const QString listSha = WriteSums(kAtlas);
    FDist.addPackage({"015.zip", kAtlas, {{"015/015a.rc2", "evil zone"}}});
    Connect();
    UseRecord(kAtlas, {{"", listSha}});
    FCatalogs->SetSaveATLAS(true);
    test::TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(FCatalogs->DownloadATLAS2(kAtlas, "C:\\CAT\\ATLAS"));

    // The box's own words, then ours, then the detail.
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().at(0).startsWith(
        "ERROR: 015.zip\n\n015.zip arrived damaged: it is not the file the install list "
        "names\n\nThe checksum of 015.zip does not match"))
        << dialogs.MessageTexts().at(0).toStdString();
    const QStringList lines = TextsWithoutDisconnect();
    EXPECT_TRUE(lines.contains(SP9 + "Error downloading: 015.zip")) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^ +Exception: The checksum of 015.zip does not match")).size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(HostTree(FDrive.Host("CAT/ATLAS")),
              QStringList({"000", "000/000a.rc2", "ZIPFILES", "ZIPFILES/000.zip"}));
    EXPECT_EQ(Retrieved(), QStringList({ChecksumListName, "000.zip", "015.zip"}));
    EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty());
}

// UCAC4's lists are per sub-folder: the index is checked with its own; an archive list that
// is not the named one stops before the old data is deleted.
TEST_F(CatalogChecksums, UCAC4ChecksEachSubFolderWithItsOwnList)
{
    FDist.addFile(kUcac + "u4i", "u4index.unf", "index");
    for (const QString &name : TUCAC4Download::ArchiveNames())
        FDist.addPackage({name, kUcac + "u4b", {{name.mid(4, 7), name.toLatin1()}}});
    const QString u4i = WriteSums(kUcac + "u4i");
    WriteSums(kUcac + "u4b");
    FDrive.WriteFile("CAT/UCAC4/u4b/old.dat", "old data");
    Connect();
    UseRecord(kUcac, {{"u4i", u4i}, {"u4b", QString(64, 'b')}});
    test::TDialogScript dialogs;

    EXPECT_FALSE(FCatalogs->DownloadUCAC4(kUcac, "C:\\CAT\\UCAC4"));

    EXPECT_EQ(HostTree(FDrive.Host("CAT/UCAC4")),
              QStringList({"u4b", "u4b/old.dat", "u4i", "u4i/u4index.unf"}));
    const QStringList lines = TextsWithoutDisconnect();
    EXPECT_EQ(lines.filter(QRegularExpression("Exception: The checksum of SHA256SUMS does not match \\(")).size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), SP6 + "ERROR with u4b zip files");
    EXPECT_EQ(Retrieved(), QStringList({ChecksumListName, "u4index.unf", ChecksumListName}));
}

// Over four connections a folder's files come side by side, each checked before it takes its
// name; a file that fails is still shown in its turn and leaves the old one, and the texts
// keep their order.
TEST_F(CatalogChecksums, AFolderComesOverFourConnectionsEachFileChecked)
{
    QStringList names;
    for (char c = 'a'; c <= 'h'; ++c) {
        names << QString("%1.cat").arg(c);
        FDist.addFile(kApass, names.last(), QByteArray(20000, c));
    }
    const QString listSha = WriteSums(kApass);
    FDist.addFile(kApass, "e.cat", "evil"); // changed after the list was made
    FDrive.WriteFile("CAT/APASS/e.cat", "old e");
    Connect();
    UseRecord(kApass, {{"", listSha}});
    FCatalogs->FetchAheadOver(3);
    test::TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_TRUE(FCatalogs->CopyServerDirectory(kApass, "C:\\CAT\\APASS\\"));

    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().at(0).contains("e.cat arrived damaged"))
        << dialogs.MessageTexts().at(0).toStdString();
    for (const QString &name : names) {
        if (name != "e.cat") {
            EXPECT_EQ(FDrive.ReadFile("CAT/APASS/" + name), QByteArray(20000, name.at(0).toLatin1()));
        }
    }
    EXPECT_EQ(FDrive.ReadFile("CAT/APASS/e.cat"), "old e") << "a file that fails leaves the old one";
    QSet<QString> connections;
    for (const QString &line : Server().commandLog())
        if (line.section(' ', 1, 1) == "RETR" && line.endsWith(".cat"))
            connections << line.section(' ', 0, 0);
    EXPECT_EQ(connections.size(), 4);
    QStringList shown;
    for (const QString &text : FHost.StatusTexts)
        if (text.startsWith(" Downloading: "))
            shown << text.mid(14);
    QStringList listed = ListedFiles(); // in the server's order
    listed.removeAll(ChecksumListName);
    EXPECT_EQ(shown, listed);
}

// From a web server, which lists no folders, a catalog folder's files are the ones its checksum
// list names; a folder the install list names no checksum list for cannot be had there, and
// says so.
TEST_F(CatalogChecksums, AWebServerServesTheFilesTheChecksumListNames)
{
    FDist.addFile(kApass, "a.cat", "ay");
    FDist.addFile(kApass, "b.cat", "bee");
    const QString listSha = WriteSums(kApass);
    Connect();
    test::THttpsTestServer https(FServerDir.path());
    https.Start();
    FState.Sources =
        std::make_shared<TSourceChain>(QList<TSourceSettings>{test::HttpsSourceOf(https)});
    UseRecord(kApass, {{"", listSha}});
    test::TDialogScript dialogs;

    EXPECT_TRUE(FCatalogs->CopyServerDirectory(kApass, "C:\\CAT\\APASS\\"));
    EXPECT_EQ(HostTree(FDrive.Host("CAT/APASS")), QStringList({"a.cat", "b.cat"}));
    EXPECT_EQ(FDrive.ReadFile("CAT/APASS/b.cat"), "bee");
    EXPECT_EQ(Server().commandCount("RETR"), 0);

    UseRecord(kApass, {});
    dialogs.Press("OK");
    EXPECT_FALSE(FCatalogs->CopyServerDirectory(kApass, "C:\\CAT\\Other\\"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().at(0).contains("lists no folders, and the install list "
                                                      "names no checksum list"))
        << dialogs.MessageTexts().at(0).toStdString();
}
