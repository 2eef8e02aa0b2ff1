// The installation's manifest across runs: a run records every file it extracts, and a run
// again fetches only the packages whose files are missing or changed, or whose checksum or
// folder in the list is new; the others are "Already installed, verified".
#include "DialogScript.h"
#include "InstallManifest.h"
#include "RunFixture.h"
#include "Sha256Of.h"

#include <QFile>
#include <functional>

using namespace zvo;
using namespace zvo::test;

namespace {

class ManifestRuns : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        FOptions.Programs = true;
        for (const TPackageDef &p : {StandardPackages().at(0), StandardPackages().at(1)})
            AddPackage(p);
        FList = FTable.Records();
        for (TInstallRecord &rec : FList)
            SetChecksum(rec);
    }

    // The record's checksum as the list's builder writes it: that of the served package.
    void SetChecksum(TInstallRecord &Rec)
    {
        QFile served(FDist.hostPathOf(Rec.ServerPath, Rec.ZipName));
        ASSERT_TRUE(served.open(QIODevice::ReadOnly));
        Rec.SHA256 = Sha256Of(served.readAll());
    }

    // A run over the list as it is now, as the window reads it again for each run.
    bool RunOnce()
    {
        FTable.EmptyDataSet();
        for (const TInstallRecord &rec : FList)
            FTable.Append(rec);
        TDialogScript boxes;
        boxes.Press("OK"); // the log file's place
        FLog.Clear();
        return Run();
    }

    QStringList Fetched() { return Server().commandLog().filter(" RETR "); }

    QList<TInstallRecord> FList; // the install list's records
};

} // namespace

TEST_F(ManifestRuns, ARunAgainFetchesOnlyWhatIsMissingChangedOrNewOnTheServer)
{
    ASSERT_TRUE(RunOnce()) << FOutcome.Reason.toStdString();
    ASSERT_EQ(Fetched().size(), 2);
    TInstallManifest manifest("C:\\Inst\\ZVO\\");
    manifest.Open();
    ASSERT_EQ(manifest.Packages().size(), 2);
    EXPECT_EQ(manifest.FilesOf(FList.at(0).NodePath).size(), 1);
    EXPECT_EQ(manifest.FilesOf(FList.at(1).NodePath).at(0).Path, "C:\\Inst\\ZVO\\Programs\\ZVOCommon.dll");

    const struct {
        const char *name;
        std::function<void()> change;
        QString fetched; // the one package fetched again, or none
    } cases[] = {
        {"nothing changed", [] {}, ""},
        {"a file deleted", [this] { QFile::remove(FDrive.Host("Inst/ZVO/Docs/Manual.txt")); },
         "Docs.zip"},
        {"a file changed", [this] { FDrive.WriteFile("Inst/ZVO/Programs/ZVOCommon.dll", "patched!"); },
         "Common.zip"},
        {"a package changed on the server",
         [this] {
             FDist.addPackage({"Docs.zip", "/ZVODL/Docs/", {{"Manual.txt", "second edition"}}});
             SetChecksum(FList[0]);
         },
         "Docs.zip"},
        {"a package the list puts elsewhere", [this] { FList[1].DestPath = "Programs\\Moved\\"; },
         "Common.zip"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const qsizetype before = Fetched().size();

        ASSERT_TRUE(RunOnce()) << FOutcome.Reason.toStdString();

        const QStringList fetched = Fetched().mid(before);
        EXPECT_EQ(fetched.size(), c.fetched.isEmpty() ? 0 : 1) << fetched.join('\n').toStdString();
        if (!c.fetched.isEmpty() && !fetched.isEmpty())
            EXPECT_TRUE(fetched.first().endsWith(c.fetched)) << fetched.first().toStdString();
        EXPECT_EQ(FLog.Lines().filter("Already installed, verified").size(), 2 - fetched.size());
        EXPECT_EQ(FDrive.ReadFile("Inst/ZVO/Programs/ZVOCommon.dll"), "ZVOCommon.dll!");
    }
    EXPECT_EQ(FDrive.ReadFile("Inst/ZVO/Docs/Manual.txt"), "second edition");
    EXPECT_EQ(FDrive.ReadFile("Inst/ZVO/Programs/Moved/ZVOCommon.dll"), "ZVOCommon.dll!");
}
