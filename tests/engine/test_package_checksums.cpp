// Packages checked against the checksums the install list gives: a package that is not the
// one named fails as a download and leaves nothing behind; one without a checksum installs
// as it always did.
#include "PackageInstallerFixture.h"
#include "Sha256.h"

using namespace zvo;
using pkgtest::PackageInstaller;
using pkgtest::readHost;
using zvo::test::HostTree;

namespace {

QString sha256Of(const QByteArray &bytes)
{
    TSha256 sha;
    sha.Add(bytes);
    return sha.FinalHex();
}

} // namespace

TEST_F(PackageInstaller, APackageIsCheckedAgainstTheChecksumOfItsRecord)
{
    const QString docs = FDist.addPackage({"Docs.zip", "/ZVODL/Docs/", {{"readme.txt", "read me"}}});
    const QString good = sha256Of(readHost(docs)), bad(64, 'a');
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char *what;
        QString sha256; // of the record
        bool installed;
    };
    for (const Case &c : {Case{"no checksum", QString(), true}, Case{"matching", good, true},
                          Case{"tampered package", bad, false}}) {
        SCOPED_TRACE(c.what);
        FTable.EmptyDataSet();
        FLog.Clear();
        QDir(FDrive.Host("ZVO")).removeRecursively();
        AddRecord("Pkg", "Docs.zip", "/ZVODL/Docs/", FDest);
        TInstallRecord rec = FTable.Record(0);
        rec.SHA256 = c.sha256;
        FTable.EmptyDataSet();
        FTable.Append(rec);
        Connect();

        EXPECT_EQ(FInstaller->InstallCategory("Pkg"), c.installed);

        QStringList lines{"PROCESSING: DOCS.ZIP", SP6 + "Downloading:Docs.zip"};
        if (c.installed) {
            lines << SP6 + "Direct Extract to " + FDest;
            EXPECT_EQ(HostTree(FDrive.Host("ZVO")), QStringList({"Dest", "Dest/readme.txt"}));
        } else {
            lines << SP9 + "Error downloading: Docs.zip"
                  << SP9 + "Docs.zip arrived damaged: it is not the file the install list names"
                  << SP9 + "Exception: The checksum of Docs.zip does not match (SHA-256 " + good
                         + ", expected " + bad + ")";
            EXPECT_EQ(HostTree(FDrive.Host("ZVO")), QStringList({"Dest"})) << "nothing extracted";
        }
        EXPECT_EQ(TextsWithoutDisconnect(), lines);
        EXPECT_TRUE(TempTree().isEmpty());
        FInstaller.reset();
        FEvents.reset();
        FClient.reset();
        FServer.reset();
    }
}

// The archives of a catalog come with the checksums of their folder's list: a name the list
// does not give fails too, before anything of it is saved or extracted.
TEST_F(PackageInstaller, ArchivesNeedAChecksumFromTheirList)
{
    const QString zone = FDist.addPackage({"000.zip", "/STARCATS/ZVOATLAS2/", {{"000/a.rc2", "a"}}});
    FDist.addPackage({"015.zip", "/STARCATS/ZVOATLAS2/", {{"015/b.rc2", "b"}}});
    const QMap<QString, QString> sums{{"000.ZIP", sha256Of(readHost(zone))}};
    QDir().mkpath(FDrive.Host("SAVE"));
    Connect();

    EXPECT_FALSE(FInstaller->DownloadAndInstall("/STARCATS/ZVOATLAS2/", "C:\\CAT\\",
                                                {"000.zip", "015.zip"}, true, "C:\\SAVE\\",
                                                &sums));

    EXPECT_EQ(TextsWithoutDisconnect(),
              QStringList({SP6 + "Downloading:000.zip", SP6 + "Copying: C:\\TMP\\000.zip to C:\\SAVE\\",
                           SP6 + "Direct Extract to C:\\CAT\\", SP6 + "Downloading:015.zip",
                           SP9 + "Error downloading: 015.zip", SP9 + "015.zip could not be downloaded",
                           SP9 + "Exception: The checksum list names no checksum for 015.zip"}));
    EXPECT_EQ(HostTree(FDrive.Host("CAT")), QStringList({"000", "000/a.rc2"}));
    EXPECT_EQ(HostTree(FDrive.Host("SAVE")), QStringList({"000.zip"}));
}
