// Files fetched from the first source that has them whole and checked.
#include "SourceRetry.h"

#include "FileSystem.h"
#include "FtpFixture.h"
#include "HttpsTestSource.h"
#include "QtPrinters.h"
#include "Sha256Of.h"

using namespace zvo;
using zvo::test::Sha256Of;

namespace {

class SourceRetry : public FtpFixture {
protected:
    void SetUp() override
    {
        FDist.addFile("/ZVODL/Docs/", "Docs.zip", "docs package");
        FDist.addFile("/ZVODL/Docs/", "Notes.txt", "notes");
        FHttps.Start();
    }

    TSourceSettings Https() const { return test::HttpsSourceOf(FHttps); }
    TSourceSettings Ftps() const { return TSourceSettings::OfServer(Settings()); }
    // A copy of the tree in a local folder whose Docs.zip is not the maker's.
    TSourceSettings TamperedFolder() const
    {
        FDrive.WriteFile("Copy/ZVODL/Docs/Docs.zip", "tampered package");
        FDrive.WriteFile("Copy/ZVODL/Docs/Notes.txt", "notes");
        return TSourceSettings::OfFolder("C:\\Copy\\");
    }

    TSourceRetry Retry(TSourceChain &chain)
    {
        return TSourceRetry(chain, TRetryPolicy{{10, 20, 40}}, {},
                            [this](const QString &line) { FNotes << line; });
    }

    QString Get(TSourceRetry &retry, const QString &name, const QByteArray &expected)
    {
        return retry.Get("/ZVODL/Docs/", TSourceClient::EntryNamed(name), "C:\\" + name,
                         TDurability::Temporary, Sha256Of(expected));
    }

    test::THttpsTestServer FHttps{FServerDir.path()};
    QStringList FNotes;
};

} // namespace

// A server that is down is tried as a broken link is, then given up for the run: the next
// source serves this file and every later one, with no more waiting on the first.
TEST_F(SourceRetry, ASourceOutOfReachIsGivenUpForTheRun)
{
    StartServer();
    const TSourceSettings dead = Ftps();
    Server().stop();
    TSourceChain chain({dead, Https()});
    TSourceRetry retry = Retry(chain);

    Get(retry, "Docs.zip", "docs package");
    EXPECT_EQ(retry.LastSource(), 1);
    EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "docs package");
    ASSERT_EQ(FNotes.size(), 4) << FNotes.join('\n').toStdString();
    EXPECT_TRUE(FNotes[0].endsWith("trying again in 0.01 s (1 of 3)"));
    EXPECT_TRUE(FNotes[3].endsWith(": trying " + FHttps.BaseUrl("/"))) << FNotes[3].toStdString();
    EXPECT_TRUE(chain.GivenUp(0));

    FNotes.clear();
    Get(retry, "Notes.txt", "notes");
    EXPECT_EQ(retry.LastSource(), 1);
    EXPECT_TRUE(FNotes.isEmpty()) << FNotes.join('\n').toStdString();
}

// A copy that serves one damaged file loses that file only: the next source serves it, and
// the copy goes on serving the rest.
TEST_F(SourceRetry, ADamagedFileComesFromTheNextSourceForThatFileOnly)
{
    TSourceChain chain({TamperedFolder(), Https()});
    TSourceRetry retry = Retry(chain);

    Get(retry, "Docs.zip", "docs package");
    EXPECT_EQ(retry.LastSource(), 1);
    EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "docs package");
    ASSERT_EQ(FNotes.size(), 1);
    EXPECT_TRUE(FNotes[0].startsWith("The checksum of Docs.zip does not match"));
    EXPECT_FALSE(chain.GivenUp(0));

    Get(retry, "Notes.txt", "notes");
    EXPECT_EQ(retry.LastSource(), 0);
}

// When every source has failed, the last failure is the caller's and nothing took the
// file's place; a full disk is no source's fault and ends it at once.
TEST_F(SourceRetry, WhenEverySourceFailsTheLastFailureStands)
{
    FDrive.WriteFile("Docs.zip", "the file there before");
    TSourceChain chain({TamperedFolder(), Https()});
    TSourceRetry retry = Retry(chain);
    try {
        retry.Get("/ZVODL/Docs/", TSourceClient::EntryNamed("None.zip"), "C:\\Docs.zip",
                  TDurability::Temporary);
        ADD_FAILURE() << "no error";
    } catch (const EFtpError &e) {
        EXPECT_EQ(e.Fault(), TFtpFault::NotFound);
    }
    EXPECT_EQ(FNotes.size(), 1) << "one move, from the copy to the web server";
    EXPECT_EQ(FDrive.ReadFile("Docs.zip"), "the file there before");

    FNotes.clear();
    try {
        Get(retry, "Docs.zip", "docs package");
        retry.Get("/ZVODL/Docs/", TSourceClient::EntryNamed("Docs.zip"), "C:\\NoFolder\\Docs.zip",
                  TDurability::Temporary);
        ADD_FAILURE() << "no error";
    } catch (const EFtpError &e) {
        EXPECT_EQ(e.Fault(), TFtpFault::LocalFile);
    }
    EXPECT_EQ(FNotes.size(), 1) << "only the damaged Docs.zip moved on";
}

// The listing comes from the first source left, when it lists; a web server first means the
// caller goes by names.
TEST_F(SourceRetry, AFolderIsListedWhereTheFirstSourceCanList)
{
    StartServer();
    QList<TFtpListItem> items;
    {
        TSourceChain chain({Ftps(), Https()});
        TSourceRetry retry = Retry(chain);
        ASSERT_TRUE(retry.List("/ZVODL/Docs/", items));
        EXPECT_EQ(items.size(), 2);
        EXPECT_EQ(retry.LastSource(), 0);
    }
    TSourceChain chain({Https(), Ftps()});
    TSourceRetry retry = Retry(chain);
    EXPECT_FALSE(retry.List("/ZVODL/Docs/", items));
    EXPECT_EQ(retry.LastSource(), 0);
}
