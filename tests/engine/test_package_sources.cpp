// Packages from the run's sources: a web server's copy asked by name, a damaged copy passed
// over for the next source, and the log saying where each package came from.
#include "PackageInstallerFixture.h"

#include "HttpsTestSource.h"
#include "Sha256Of.h"
#include "SourceChain.h"

using namespace pkgtest;
using zvo::test::Sha256Of;

namespace {

// Lines starting with each of Starts, in this order; others may lie between them.
bool StartInOrder(const QStringList &Lines, const QStringList &Starts)
{
    int at = 0;
    for (const QString &start : Starts) {
        while (at < Lines.size() && !Lines.at(at).startsWith(start))
            ++at;
        if (at++ == Lines.size())
            return false;
    }
    return true;
}

class PackageSources : public PackageInstaller {
protected:
    // Two packages of category "Pkg" in /ZVODL/Pkg/, with their checksums in the list.
    void AddPackages()
    {
        for (const QString &name : {QString("One.zip"), QString("Two.zip")}) {
            const QString host = FDist.addPackage({name, "/ZVODL/Pkg/", {{name + ".txt", "x"}}});
            TInstallRecord r;
            r.Category = "Pkg";
            r.ZipName = name;
            r.ServerPath = "/ZVODL/Pkg/";
            r.DestPath = FDest;
            r.Install = true;
            r.SHA256 = Sha256Of(readHost(host));
            FTable.Append(r);
        }
    }

    TSourceSettings Https()
    {
        FHttps.Start();
        return test::HttpsSourceOf(FHttps);
    }
    TSourceSettings Server() const { return TSourceSettings::OfServer(Settings()); }
    void UseSources(const QList<TSourceSettings> &Sources)
    {
        FState.Sources = std::make_shared<TSourceChain>(Sources);
        FState.Sources->UseServerClient(*FClient);
    }

    test::THttpsTestServer FHttps{FServerDir.path()};
};

} // namespace

TEST_F(PackageSources, AWebServerFirstServesEveryPackageByItsName)
{
    AddPackages();
    Connect();
    UseSources({Https(), Server()});

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    const QString https = FHttps.BaseUrl("/");
    const QStringList texts = Texts();
    EXPECT_EQ(texts.filter("lists no folders").size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.filter(" came from " + https).size(), 2);
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"One.zip.txt", "Two.zip.txt"}));
    EXPECT_EQ(FtpFixture::Server().commandCount("RETR"), 0) << "nothing from the FTPS server";
    EXPECT_EQ(FHttps.LogCount("GET"), 2);
}

// With a web server first, the next package comes early over a second connection to it, as
// from the FTPS server; the log still says where each came from.
TEST_F(PackageSources, AWebServerFirstServesTheNextPackageAheadOfItsTurn)
{
    AddPackages();
    Connect();
    UseSources({Https(), Server()});
    FInstaller->SetRunOrder({0, 1});

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(FHttps.LogCount("CONNECT"), 2) << FHttps.RequestLog().join('\n').toStdString();
    EXPECT_EQ(FHttps.LogCount("GET"), 2) << "each package fetched once";
    const QStringList texts = Texts();
    EXPECT_TRUE(StartInOrder(texts, {"PROCESSING: ONE.ZIP", SP9 + "One.zip came from " + FHttps.BaseUrl("/"),
                                     "PROCESSING: TWO.ZIP", SP9 + "Two.zip came from " + FHttps.BaseUrl("/")}))
        << texts.join('\n').toStdString();
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"One.zip.txt", "Two.zip.txt"}));
}

TEST_F(PackageSources, ADamagedCopyOfOnePackageIsPassedOverForThatPackageOnly)
{
    AddPackages();
    FDrive.WriteFile("Copy/ZVODL/Pkg/One.zip", "not the maker's package");
    QFile::copy(FDist.hostPathOf("/ZVODL/Pkg/", "Two.zip"), FDrive.Host("Copy/ZVODL/Pkg/Two.zip"));
    Connect();
    UseSources({TSourceSettings::OfFolder("C:\\Copy\\"), Server()});

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    const QStringList texts = Texts();
    EXPECT_TRUE(StartInOrder(texts, {"PROCESSING: ONE.ZIP",
                                     SP9 + "The checksum of One.zip does not match",
                                     SP9 + "One.zip came from " + Server().Name(),
                                     "PROCESSING: TWO.ZIP", SP9 + "Two.zip came from C:\\Copy\\"}))
        << texts.join('\n').toStdString();
    EXPECT_EQ(FtpFixture::Server().commandCount("RETR"), 1)
        << FtpFixture::Server().commandLog().join("\n").toStdString();
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"One.zip.txt", "Two.zip.txt"}));
}
