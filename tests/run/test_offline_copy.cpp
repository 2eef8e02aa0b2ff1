// The offline copy of the release tree: what cannot be had (a damaged package, a server path
// that would lead out of the copy) is named and leaves nothing behind while the rest lands;
// a file already in the copy and matching its checksum is not fetched again.
#include "OfflineCopy.h"
#include "DialogScript.h"
#include "RunFixture.h"
#include "SaveFile.h"
#include "Sha256Of.h"

#include <QDir>
#include <QFile>

using namespace zvo;
using namespace zvo::test;

namespace {

class OfflineCopy : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        FOptions.Programs = true;
    }

    // Docs.zip and Common.zip on the server, their records with their checksums; Spoil may
    // change the second record.
    void AddPackages(const std::function<void(TInstallRecord &)> &Spoil = {})
    {
        for (const TPackageDef &p : {StandardPackages().at(0), StandardPackages().at(1)}) {
            FixturePackage package{p.ZipName, "/ZVODL/" + p.Category + "/", {{"a.txt", "a"}}};
            TInstallRecord r;
            r.Category = p.Category;
            r.ZipName = p.ZipName;
            r.ServerPath = package.serverPath;
            r.DestPath = p.DestPath;
            r.SHA256 = Sha256Of(ServedBytes(FDist.addPackage(package)));
            if (Spoil && FTable.RecordCount() == 1)
                Spoil(r);
            FTable.Append(r);
        }
    }

    static QByteArray ServedBytes(const QString &hostPath)
    {
        QFile f(hostPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool Copy()
    {
        FOutcome = TOfflineCopy(FOptions, FState, FHost, FLog, FClient, FTable)
                       .CopyInto("C:\\Release\\");
        return FOutcome.Completed();
    }

    QStringList Retrieved() { return Server().commandLog().filter("RETR"); }
};

} // namespace

TEST_F(OfflineCopy, WhatCannotBeHadIsNamedAndTheRestLands)
{
    const struct {
        const char *name;
        std::function<void(TInstallRecord &)> spoil;
        QString missing;
        QSet<QString> folders; // what the copy holds besides Docs.zip: no file
    } cases[] = {
        {"a package that is not the list's", [](TInstallRecord &r) { r.SHA256 = QString(64, 'a'); },
         "/ZVODL/Common/Common.zip", {"Release", "Release/ZVODL", "Release/ZVODL/Common"}},
        {"a server folder leading out of the copy",
         [](TInstallRecord &r) { r.ServerPath = "/ZVODL/../../Outside/"; },
         "/ZVODL/../../Outside/Common.zip", {"Release", "Release/ZVODL"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FTable.EmptyDataSet();
        QDir(FDrive.Host("Release")).removeRecursively();
        AddPackages(c.spoil);

        TDialogScript boxes;
        boxes.Press("OK"); // the log file's place
        EXPECT_FALSE(Copy());

        EXPECT_EQ(FOutcome.End, TRunEnd::Failed);
        EXPECT_EQ(FOutcome.Reason, c.missing + " could not be had");
        EXPECT_EQ(FDrive.ReadFile("Release/ZVODL/Docs/Docs.zip"),
                  ServedBytes(FDist.hostPathOf("/ZVODL/Docs/", "Docs.zip")));
        EXPECT_EQ(DriveEntriesOutside({"Release/ZVODL/Docs", "LOGS", "TMPDL"}), c.folders);
        EXPECT_EQ(FLog.Lines().filter("OFFLINE COPY INCOMPLETE: " + c.missing
                                      + " could not be had").size(), 1);
        EXPECT_FALSE(FState.Processing);
    }
}

TEST_F(OfflineCopy, AFileAlreadyThereAndMatchingIsNotFetchedAgain)
{
    AddPackages();
    TDialogScript boxes;
    boxes.Press("OK").Press("OK"); // the log file's place, after each copy
    ASSERT_TRUE(Copy());
    ASSERT_EQ(Retrieved().size(), 2);
    // Broken off before the second package: its place holds something else.
    FDrive.WriteFile("Release/ZVODL/Common/Common.zip", "half a package");

    ASSERT_TRUE(Copy()) << FOutcome.Reason.toStdString();

    EXPECT_EQ(Retrieved().size(), 3);
    EXPECT_TRUE(Retrieved().last().endsWith("Common.zip"));
    EXPECT_EQ(FDrive.ReadFile("Release/ZVODL/Common/Common.zip"),
              ServedBytes(FDist.hostPathOf("/ZVODL/Common/", "Common.zip")));
    EXPECT_EQ(FLog.Lines().filter("Docs.zip is in the copy already, checked").size(), 1);
    EXPECT_EQ(FLog.Lines().filter("OFFLINE COPY COMPLETED: 2 files in C:\\Release\\").size(), 2);
}
