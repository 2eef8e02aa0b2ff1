// The same release tree served by the FTPS server, a web server and a local folder: fetched
// through one seam, each kind gives the same files and the same faults.
#include "SourceClient.h"

#include "FileSystem.h"
#include "FtpError.h"
#include "FtpFixture.h"
#include "HttpsTestSource.h"
#include "QtPrinters.h"
#include "Sha256Of.h"
#include "SourceSettings.h"

using namespace zvo;
using zvo::test::Sha256Of;

namespace {

// Serves one tree three ways: the FTPS server of the fixture, a web server rooted at the same
// folder and that folder read directly as a local source.
class Sources : public FtpFixture {
protected:
    void SetUp() override
    {
        FDist.addFile("/ZVODL/Docs/", "Docs.zip", "docs package");
        // A non-ASCII letter and a blank in the name check that each kind carries names through
        // unchanged, from listing to fetch.
        FDist.addFile("/ZVODL/Docs/", "Notes Ü.txt", "a name with a blank and more");
        StartServer();
        FHttps.Start();
    }

    // One source of each kind over the same tree.
    QList<TSourceSettings> EveryKind() const
    {
        return {TSourceSettings::OfServer(Settings()), test::HttpsSourceOf(FHttps),
                TSourceSettings::OfFolder(WindowsPath(FServerDir.path()))};
    }

    // Rooted at FServerDir, the folder the FTPS fixture serves, so every kind sees the same files.
    test::THttpsTestServer FHttps{FServerDir.path()};
};

} // namespace

TEST_F(Sources, EveryKindGivesTheSameFilesAndFaults)
{
    for (const TSourceSettings &settings : EveryKind()) {
        const std::unique_ptr<TSourceClient> source = MakeSourceClient(settings);
        SCOPED_TRACE(source->Name().toStdString());
        // A kind that reports it cannot list skips only the listing check; fetching is still
        // tested.
        if (source->CanList()) {
            QStringList names;
            for (const TFtpListItem &item : source->List("/ZVODL/Docs/"))
                names << item.FileName;
            names.sort();
            EXPECT_EQ(names, QStringList({"Docs.zip", "Notes Ü.txt"}));
        }
        TPartialDownload partial;
        qint64 work = 0;
        // OnWork hears the byte count; the last value must be 12, the length of "docs package".
        source->OnWork = [&work](qint64 n) { work = n; };
        // Get returns the checksum of what it wrote, here the same one it was asked to verify.
        EXPECT_EQ(source->Get("/ZVODL/Docs/", TSourceClient::EntryNamed("Docs.zip"),
                              "C:\\Docs.zip", TDurability::Temporary, partial,
                              Sha256Of("docs package")),
                  Sha256Of("docs package"));
        EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "docs package");
        EXPECT_EQ(work, 12);
        source->Get("/ZVODL/Docs/", TSourceClient::EntryNamed("Notes Ü.txt"), "C:\\Notes.txt",
                    TDurability::Temporary, partial);
        EXPECT_EQ(FDrive.ReadFile("Notes.txt"), "a name with a blank and more");

        // Both rows fetch into C:\Docs.zip, which already holds the good package: a missing name
        // must give NotFound, and a checksum of 64 'a' characters, which differs from the
        // package's, must give Damaged.
        const struct {
            const char *name;
            QString dir, file, sha256;
            TFtpFault fault;
        } faults[] = {
            {"missing", "/ZVODL/Docs/", "None.zip", "", TFtpFault::NotFound},
            {"damaged", "/ZVODL/Docs/", "Docs.zip", QString(64, 'a'), TFtpFault::Damaged},
        };
        for (const auto &f : faults) {
            SCOPED_TRACE(f.name);
            try {
                source->Get(f.dir, TSourceClient::EntryNamed(f.file), "C:\\Docs.zip",
                            TDurability::Temporary, partial, f.sha256);
                ADD_FAILURE() << "no error";
            } catch (const EFtpError &e) {
                EXPECT_EQ(e.Fault(), f.fault) << e.Message().toStdString();
            }
            // A failed fetch must leave the earlier file untouched rather than half-written or
            // removed.
            EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "docs package") << "the file there stays";
        }
        // The fetched files are removed before the next kind, so its checks read its own copies
        // and not the previous kind's.
        source->Disconnect();
        QFile::remove(FDrive.Host("Docs.zip"));
        QFile::remove(FDrive.Host("Notes.txt"));
    }
}
