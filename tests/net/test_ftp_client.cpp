// The download client against a real FTPS server on 127.0.0.1: one secured control connection
// for every transfer, files that arrive whole or not at all, and a connection state that
// stays true to what the server did.
#include "FtpClient.h"
#include "Sha256.h"
#include "FtpFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <functional>

#include <sys/syscall.h>
#include <unistd.h>

using namespace zvo;

namespace {

constexpr qint64 kBig = 3 * 1024 * 1024 + 17;

QStringList filesIn(const QString &hostDir)
{
    return QDir(hostDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Pages of a file that are not on disk yet (dirty or under write-back), from cachestat(2);
// -1 when the kernel cannot tell (before Linux 6.5).
qint64 unwrittenPages(const QString &hostPath)
{
    constexpr long kCachestat = 451; // one number on every architecture
    struct {
        quint64 offset, length;
    } range{0, 0};
    struct {
        quint64 cache, dirty, writeback, evicted, recentlyEvicted;
    } stat{};
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly) || syscall(kCachestat, f.handle(), &range, &stat, 0) != 0)
        return -1;
    return qint64(stat.dirty + stat.writeback);
}

// True where unwrittenPages() sees a file go to disk: not on a tmpfs, say, where nothing is.
bool diskWritesShow(const QString &hostDir)
{
    QFile f(hostDir + "/probe.bin");
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(1 << 16, 'p')) != (1 << 16))
        return false;
    f.flush();
    const bool dirtyFirst = unwrittenPages(f.fileName()) > 0;
    fdatasync(f.handle());
    const bool cleanAfter = unwrittenPages(f.fileName()) == 0;
    f.remove();
    return dirtyFirst && cleanAfter;
}

const TFtpListItem *entryNamed(const QList<TFtpListItem> &listing, const QString &name)
{
    for (const TFtpListItem &item : listing)
        if (item.FileName == name)
            return &item;
    return nullptr;
}

} // namespace

class FtpClient : public FtpFixture {
protected:
    void SetUp() override
    {
        FDist.addFile("/ZVODL/", "Docs.zip", "small package");
        FDist.addLargeFile("/ZVODL/", "Big.bin", kBig);
        FDist.addFolder("/ZVODL/Sarvel/");
        FDrive.WriteFile("Down/keep.txt", "");
    }

    // A client that counts its disconnect events.
    std::unique_ptr<TFtpClient> NewClient()
    {
        auto client = std::make_unique<TFtpClient>(Settings());
        client->OnDisconnected = [this] { ++FDisconnects; };
        return client;
    }

    int FDisconnects = 0;
};

TEST_F(FtpClient, OneSecuredConnectionCarriesEveryTransfer)
{
    StartServer();
    auto client = NewClient();
    client->Connect();
    ASSERT_TRUE(client->Connected());
    const long port = client->ControlPort();
    EXPECT_NE(port, 0);

    client->ChangeDir("/ZVODL/");
    EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL");
    client->ChangeDir("Sarvel");
    EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL/Sarvel");
    client->ChangeDir("..");
    EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL");
    EXPECT_EQ(client->Size("Big.bin"), kBig);

    client->Get("Big.bin", "C:\\Down\\Big.bin");
    client->Get("Docs.zip", "C:\\Down\\Docs.zip");
    client->List();
    EXPECT_EQ(client->DirectoryListing().size(), 3);

    EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Big.bin"), "Big.bin", kBig));
    EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "small package");
    EXPECT_EQ(client->ControlPort(), port);
    EXPECT_EQ(Server().commandCount("CONNECT"), 1);
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    const QStringList log = Server().commandLog();
    EXPECT_TRUE(log.contains("1 AUTH TLS"));
    EXPECT_TRUE(log.contains("1 PROT C"));
    EXPECT_TRUE(log.contains("1 TYPE I"));
    EXPECT_EQ(FDisconnects, 0);

    client->Disconnect();
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Big.bin", "Docs.zip", "keep.txt"}));
}

TEST_F(FtpClient, GetReplacesTheLocalFileOnlyWhenComplete)
{
    FServer.reset();
    FtpsServerOptions drop;
    drop.dropAfterBytes = 1000000;
    StartServer(drop);
    FDrive.WriteFile("Down/Big.bin", "the old copy");
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");
    client->Get("Docs.zip", "C:\\Down\\Docs.zip"); // below the drop size: replaced whole

    try {
        client->Get("Big.bin", "C:\\Down\\Big.bin");
        FAIL() << "a dropped transfer must raise";
    } catch (const EFtpError &e) {
        EXPECT_TRUE(e.IsNetworkError()) << e.what();
    }
    EXPECT_EQ(FDrive.ReadFile("Down/Big.bin"), "the old copy");
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Big.bin", "Docs.zip", "keep.txt"}));
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_THROW(client->Get("Docs.zip", "C:\\Down\\Docs.zip"), EFtpError);
}

// A repeat after a dropped connection goes on from the bytes already received, fetching the
// last few of them again to see that the server's file still ends the same way there.
TEST_F(FtpClient, ARepeatedGetResumesWhatTheDroppedOneReceived)
{
    constexpr qint64 kDrop = 1000000, kSeam = 4096;
    struct Case {
        const char *what;
        bool noRest;
        bool changedOnServer;
        int repeatConnection; // the refused REST costs the connection
        qint64 repeatSent;    // bytes the server sent for the repeat; -1: no repeat transfer
    };
    for (const Case &c : {Case{"resumed", false, false, 2, kBig - (kDrop - kSeam)},
                          Case{"server without REST", true, false, 3, kBig},
                          Case{"file changed meanwhile", false, true, 2, -1}}) {
        SCOPED_TRACE(c.what);
        FDist.addLargeFile("/ZVODL/", "Big.bin", kBig);
        FtpsServerOptions options;
        options.dropAfterBytes = kDrop;
        options.dropTimes = 1;
        options.noRest = c.noRest;
        StartServer(options);
        FDrive.WriteFile("Down/Big.bin", "the old copy");
        auto client = NewClient();
        qint64 lastCount = 0;
        client->OnWork = [&](qint64 count) { lastCount = count; };
        client->Connect();
        client->ChangeDir("/ZVODL/");
        client->List();
        const TFtpListItem big = *entryNamed(client->DirectoryListing(), "Big.bin");

        TPartialDownload partial;
        EXPECT_THROW(client->Get(big, "C:\\Down\\Big.bin", TDurability::Durable, partial),
                     EFtpError);
        EXPECT_EQ(partial.Received(), kDrop);
        EXPECT_TRUE(FDrive.ReadFile("Down/Big.bin") == "the old copy");
        EXPECT_EQ(filesIn(FDrive.Host("Down")).size(), 3) << "the partial file stays beside it";
        if (c.changedOnServer) {
            QFile f(FDist.hostPathOf("/ZVODL/", "Big.bin"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(kDrop - 10);
            f.write("XXXXXXXXXX");
        }

        client->Connect();
        client->ChangeDir("/ZVODL/");
        const QString target = FDrive.Host("Down/Big.bin");
        if (c.changedOnServer) {
            try {
                client->Get(big, "C:\\Down\\Big.bin", TDurability::Durable, partial);
                ADD_FAILURE() << "a file that changed must not be pieced together";
            } catch (const EFtpError &e) {
                EXPECT_FALSE(e.IsNetworkError()) << e.what();
            }
            EXPECT_EQ(partial.Received(), 0);
            EXPECT_TRUE(FDrive.ReadFile("Down/Big.bin") == "the old copy");
        } else {
            const QString digest =
                client->Get(big, "C:\\Down\\Big.bin", TDurability::Durable, partial);
            EXPECT_TRUE(SameAsFiller(target, "Big.bin", kBig));
            EXPECT_EQ(digest, FileSha256Hex("C:\\Down\\Big.bin")) << "the kept part counts";
            EXPECT_EQ(lastCount, kBig) << "progress counts the bytes kept as well";
            EXPECT_TRUE(client->Connected());
        }
        EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Big.bin", "keep.txt"}));
        const QStringList log = Server().commandLog();
        EXPECT_TRUE(log.contains("1 DROP after 1000000 bytes")) << log.join('\n').toStdString();
        if (c.repeatSent >= 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("%1 SENT %2 bytes").arg(c.repeatConnection).arg(c.repeatSent)))
                << log.join('\n').toStdString();
        }
        client.reset();
        FServer.reset();
        QFile::remove(target);
    }
}

// The digest is taken while the file is written; a file that is not the one expected never
// takes its name, and its bytes are not kept for a repeat.
TEST_F(FtpClient, ADownloadThatIsNotTheExpectedOneIsRemoved)
{
    StartServer();
    TSha256 sha;
    sha.Add(QByteArray("small package"));
    const QString docs = sha.FinalHex(), wrong(64, '0');
    FDrive.WriteFile("Down/Docs.zip", "the old copy");
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");
    client->List();
    const TFtpListItem entry = *entryNamed(client->DirectoryListing(), "Docs.zip");
    for (bool resumable : {false, true}) {
        SCOPED_TRACE(resumable);
        TPartialDownload partial;
        try {
            if (resumable)
                client->Get(entry, "C:\\Down\\Docs.zip", TDurability::Durable, partial, wrong);
            else
                client->Get(entry, "C:\\Down\\Docs.zip", TDurability::Temporary, wrong);
            ADD_FAILURE() << "a file with another checksum must raise";
        } catch (const EFtpError &e) {
            EXPECT_FALSE(e.IsNetworkError());
            EXPECT_TRUE(e.Message().contains("checksum of Docs.zip") && e.Message().contains(docs)
                        && e.Message().contains(wrong))
                << e.what();
        }
        EXPECT_EQ(partial.Received(), 0);
        EXPECT_TRUE(FDrive.ReadFile("Down/Docs.zip") == "the old copy");
        EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Docs.zip", "keep.txt"}));
        EXPECT_TRUE(client->Connected());
    }
    EXPECT_EQ(client->Get(entry, "C:\\Down\\Docs.zip", TDurability::Temporary, docs.toUpper()),
              docs);
    EXPECT_TRUE(FDrive.ReadFile("Down/Docs.zip") == "small package");
}

TEST_F(FtpClient, RefusalsRaiseAndKeepTheConnection)
{
    StartServer();
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");

    auto expectRefusal = [&](const std::function<void()> &call) {
        try {
            call();
            ADD_FAILURE() << "no error raised";
        } catch (const EFtpError &e) {
            EXPECT_FALSE(e.IsNetworkError()) << e.what();
            EXPECT_FALSE(e.Message().isEmpty());
        }
    };
    expectRefusal([&] { client->ChangeDir("/NoSuchFolder/"); });
    expectRefusal([&] { client->Get("Missing.zip", "C:\\Down\\Missing.zip"); });
    expectRefusal([&] { client->Size("Missing.zip"); });
    expectRefusal([&] { client->Get("Docs.zip", "C:\\NoSuchFolder\\Docs.zip"); });

    EXPECT_FALSE(QFile::exists(FDrive.Host("Down/Missing.zip")));
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    ASSERT_TRUE(client->Connected());
    EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL"); // a refused change leaves it
    client->Get("Docs.zip", "C:\\Down\\Docs.zip");
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    EXPECT_EQ(FDisconnects, 0);
}

TEST_F(FtpClient, FailedConnectsRaiseAndLeaveNoConnection)
{
    struct Case {
        const char *what;
        bool refuseLogin;
        bool stopServer;
        int slowReplyMs;
        bool network;
    };
    for (const Case &c : {Case{"refused login", true, false, 0, false},
                          Case{"no server", false, true, 0, true},
                          Case{"replies too slow", false, false, 2500, true}}) {
        SCOPED_TRACE(c.what);
        FtpsServerOptions options;
        options.refuseLogin = c.refuseLogin;
        options.slowReplyMs = c.slowReplyMs;
        StartServer(options);
        auto client = NewClient();
        if (c.stopServer)
            FServer->stop();
        QElapsedTimer timer;
        timer.start();
        try {
            client->Connect();
            ADD_FAILURE() << "Connect must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.IsNetworkError(), c.network) << e.what();
            EXPECT_FALSE(e.Message().contains(Settings().Password)) << e.what();
        }
        EXPECT_LT(timer.elapsed(), 2400);
        EXPECT_FALSE(client->Connected());
        EXPECT_THROW(client->ChangeDir("/ZVODL/"), EFtpError);
        EXPECT_EQ(FDisconnects, 0);
        FServer.reset();
    }
}

TEST_F(FtpClient, StalledDataTimesOut)
{
    FtpsServerOptions stall;
    stall.slowDataMs = 4000;
    StartServer(stall);
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");
    QElapsedTimer timer;
    timer.start();
    try {
        client->Get("Big.bin", "C:\\Down\\Big.bin");
        FAIL() << "a stalled transfer must raise";
    } catch (const EFtpError &e) {
        EXPECT_TRUE(e.IsNetworkError()) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 3900);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
}

// The server hangs up on an idle connection: the client must notice, not reuse it as if it
// were fine, and connect afresh when asked to.
TEST_F(FtpClient, ConnectionClosedByTheServerIsNotConnected)
{
    FtpsServerOptions idle;
    idle.idleTimeoutSeconds = 0.3;
    StartServer(idle);
    auto client = NewClient();

    client->Connect();
    ASSERT_TRUE(Server().waitForLogLine("1 CLOSE"));
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_THROW(client->Get("/ZVODL/Docs.zip", "C:\\Down\\Docs.zip"), EFtpError);

    client->Connect();
    ASSERT_TRUE(Server().waitForLogLine("2 CLOSE"));
    try {
        client->Get("/ZVODL/Docs.zip", "C:\\Down\\Docs.zip");
        FAIL() << "a transfer on a closed connection must raise";
    } catch (const EFtpError &e) {
        EXPECT_TRUE(e.IsNetworkError()) << e.what();
    }
    EXPECT_EQ(FDisconnects, 2);
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));

    client->Connect();
    client->Get("/ZVODL/Docs.zip", "C:\\Down\\Docs.zip");
    EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "small package");
    EXPECT_EQ(Server().commandCount("PASS"), 3);
}

TEST_F(FtpClient, AbortStopsTheTransferMidFile)
{
    FtpsServerOptions slow;
    slow.slowDataMs = 100; // 50 pieces of 64 KiB: five seconds unless stopped
    StartServer(slow);
    auto client = NewClient();
    qint64 firstCount = -1, lastCount = 0;
    client->OnWork = [&](qint64 count) {
        if (firstCount < 0) {
            firstCount = count;
            client->Abort();
        }
        lastCount = count;
    };
    client->Connect();
    client->ChangeDir("/ZVODL/");
    QElapsedTimer timer;
    timer.start();
    try {
        client->Get("Big.bin", "C:\\Down\\Big.bin");
        FAIL() << "an aborted transfer must raise";
    } catch (const EFtpError &e) {
        EXPECT_EQ(e.CurlCode(), 42);
        EXPECT_EQ(e.Message(), "Transfer aborted");
    }
    EXPECT_LT(timer.elapsed(), 2500); // well short of the whole file, also on a busy machine
    EXPECT_GT(firstCount, 0);
    EXPECT_LT(lastCount, kBig);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    client->Abort(); // between transfers: nothing to stop
    // The aborted transfer took the connection with it: callers reconnect first.
    EXPECT_FALSE(client->Connected());
    try {
        client->Size("Big.bin");
        ADD_FAILURE() << "no call works after an abort until Connect";
    } catch (const EFtpError &e) {
        EXPECT_EQ(e.Message(), "Not connected");
    }
    client->Connect();
    EXPECT_EQ(client->Size("/ZVODL/Big.bin"), kBig);
}

namespace {

struct ListingCase {
    const char *name;
    bool noMlsd;
    FtpsServerOptions::ListStyle style;
};

void PrintTo(const ListingCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class FtpClientListing : public FtpClient,
                                public ::testing::WithParamInterface<ListingCase> {
};

// MLSD where the server has it; each LIST style otherwise. Names with blanks survive, a name
// holding a backslash (legal on the server's disk) is refused.
TEST_P(FtpClientListing, EntriesHaveNameKindAndSize)
{
    FtpsServerOptions options;
    options.listStyle = GetParam().style;
    options.noMlsd = GetParam().noMlsd;
    StartServer(options);
    FDist.addFile("/STARCATS/APASS", "apass 001.dat", QByteArray(10, 'a'));
    FDist.addFile("/STARCATS/APASS", "b.dat", QByteArray(20, 'b'));
    FDist.addFile("/STARCATS/APASS", "..\\evil.dll", "x");
    FDist.addFolder("/STARCATS/APASS/Zone 1/");

    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/STARCATS/APASS");
    for (int round = 0; round < 2; ++round) { // the second time without trying MLSD again
        client->List();
        QSet<QString> seen;
        for (const TFtpListItem &item : client->DirectoryListing()) {
            seen << item.FileName;
            if (item.FileName == "apass 001.dat") {
                EXPECT_EQ(item.ItemType, TFtpItemType::File);
                EXPECT_EQ(item.Size, 10);
            } else if (item.FileName == "b.dat") {
                EXPECT_EQ(item.Size, 20);
            } else if (item.FileName == "Zone 1") {
                EXPECT_EQ(item.ItemType, TFtpItemType::Directory);
            }
        }
        EXPECT_EQ(seen, QSet<QString>({"apass 001.dat", "b.dat", "Zone 1"}));
        EXPECT_EQ(client->RefusedNames(), QStringList({"..\\evil.dll"}));
    }
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    EXPECT_EQ(Server().commandCount("MLSD"), GetParam().noMlsd ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FtpClientListing,
    ::testing::Values(ListingCase{"Mlsd", false, FtpsServerOptions::ListStyle::Unix},
                      ListingCase{"UnixList", true, FtpsServerOptions::ListStyle::Unix},
                      ListingCase{"DosList", true, FtpsServerOptions::ListStyle::Dos},
                      ListingCase{"Dos4List", true, FtpsServerOptions::ListStyle::Dos4}),
    [](const ::testing::TestParamInfo<ListingCase> &info) { return std::string(info.param.name); });

TEST_F(FtpClient, ServerSectionOfTheSettingsFileOverridesTheDefaults)
{
    StartServer();
    const TFtpSettings defaults = TFtpSettings::FromSettingsFile("C:\\NoSuch.ini");
    EXPECT_EQ(defaults.Host, "ftp.zvofamily.example");
    EXPECT_EQ(defaults.Port, 21);
    EXPECT_EQ(defaults.User, "zvodl@zvofamily.example");
    EXPECT_EQ(defaults.Password.size(), 12);
    EXPECT_EQ(defaults.KeepAliveMs, 10000);
    EXPECT_EQ(defaults.ReadTimeoutMs, 60000);
    EXPECT_EQ(defaults.RecvBufferSize, 65536);

    FDrive.WriteFile("Bad.ini", "[Server]\r\nPort=abc\r\nHost=\r\n");
    const TFtpSettings bad = TFtpSettings::FromSettingsFile("C:\\Bad.ini");
    EXPECT_EQ(bad.Port, 21);
    EXPECT_EQ(bad.Host, "ftp.zvofamily.example");

    FDrive.WriteFile("ZVOV12InstallSettings.ini",
                     QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\nUser=%2\r\n"
                                    "Password=%3\r\n")
                         .arg(Server().port()).arg(Server().user(), Server().password())
                         .toUtf8());
    TFtpClient client(TFtpSettings::FromSettingsFile("C:\\ZVOV12InstallSettings.ini"));
    client.Connect();
    EXPECT_TRUE(client.Connected());
}

TEST_F(FtpClient, AHostNameThatIsNoHostIsRefused)
{
    TFtpSettings s;
    s.Host = "evil.example/path@other";
    TFtpClient client(s);
    try {
        client.Connect();
        ADD_FAILURE() << "Connect must raise";
    } catch (const EFtpError &e) {
        // A failed name lookup raises too: only the message tells the check did its work.
        EXPECT_EQ(e.Message(), "Invalid server name: evil.example/path@other");
    }
    EXPECT_FALSE(client.Connected());
}

// A package lands in the temporary folder, is extracted and deleted: forcing it to disk
// would only halve the download's speed. A file that stays is forced to disk before it
// takes its name.
TEST_F(FtpClient, OnlyDownloadsThatStayAreForcedToDisk)
{
    if (!diskWritesShow(FDrive.Host("Down")))
        GTEST_SKIP() << "this kernel or file system does not show pages waiting for the disk";
    StartServer();
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");
    client->Get("Big.bin", "C:\\Down\\Package.bin");
    EXPECT_GT(unwrittenPages(FDrive.Host("Down/Package.bin")), 0);
    client->Get("Big.bin", "C:\\Down\\Catalog.bin", TDurability::Durable);
    EXPECT_EQ(unwrittenPages(FDrive.Host("Down/Catalog.bin")), 0);
    EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Package.bin"), "Big.bin", kBig));
    EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Catalog.bin"), "Big.bin", kBig));
}

// libcurl 7.88 can take the passive-mode reply that is already there, open no data
// connection and wait a whole second for nothing: on a reused connection that hit every
// third transfer.
TEST_F(FtpClient, TransfersOnAReusedConnectionDoNotWait)
{
    constexpr int kFiles = 20;
    for (int i = 0; i < kFiles; ++i)
        FDist.addFile("/ZVODL/Small/", QString("f%1.txt").arg(i), QByteArray::number(i));
    StartServer();
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/Small/");
    qint64 slowest = 0;
    for (int i = 0; i < kFiles; ++i) {
        QElapsedTimer timer;
        timer.start();
        client->Get(QString("f%1.txt").arg(i), QString("C:\\Down\\f%1.txt").arg(i));
        client->List();
        slowest = std::max(slowest, timer.elapsed());
        EXPECT_EQ(FDrive.ReadFile(QString("Down/f%1.txt").arg(i)), QByteArray::number(i));
    }
    EXPECT_LT(slowest, 900) << "a download and a listing waited a second for nothing";
    EXPECT_EQ(Server().commandCount("CONNECT"), 1);
}

// A Windows server sends "Café" in its code page, as the single byte 0xE9. The name shows
// decoded and goes back to the server byte for byte.
TEST_F(FtpClient, NamesInACodePageGoBackAsTheServerSentThem)
{
    FDist.addFile("/ZVODL/Café/", "Résumé.txt", "in a code page");
    struct Case {
        const char *what;
        bool noMlsd;
        FtpsServerOptions::ListStyle style;
    };
    for (const Case &c : {Case{"MLSD", false, FtpsServerOptions::ListStyle::Unix},
                          Case{"Unix LIST", true, FtpsServerOptions::ListStyle::Unix},
                          Case{"DOS LIST", true, FtpsServerOptions::ListStyle::Dos}}) {
        SCOPED_TRACE(c.what);
        FtpsServerOptions options;
        options.nameEncoding = "cp1252";
        options.noMlsd = c.noMlsd;
        options.listStyle = c.style;
        StartServer(options);
        auto client = NewClient();
        client->Connect();
        client->ChangeDir("/ZVODL/");
        client->List();
        const TFtpListItem *folder = entryNamed(client->DirectoryListing(), "Café");
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->ItemType, TFtpItemType::Directory);
        EXPECT_EQ(folder->RawName, "Caf\xe9");
        client->ChangeDir(*folder);
        EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL/Café");

        client->List();
        const TFtpListItem *file = entryNamed(client->DirectoryListing(), "Résumé.txt");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->RawName, "R\xe9sum\xe9.txt");
        EXPECT_EQ(client->Size(*file), 14);
        client->Get(*file, "C:\\Down\\" + file->FileName);
        EXPECT_EQ(FDrive.ReadFile("Down/Résumé.txt"), "in a code page");
        EXPECT_TRUE(client->Connected());
        FServer.reset();
    }
}

// The side file's name is short and fixed in form: a target of the longest name a folder
// takes downloads, and "%" in a name reaches the disk and the messages unchanged.
TEST_F(FtpClient, NamesOfAnyLengthAndWithPercentSignsArriveAsTheyAre)
{
    const QString names[] = {QString(255, 'n'), "100%.zip", "%1%2 %n.dat"};
    for (const QString &name : names)
        FDist.addFile("/ZVODL/Odd/", name, name.toUtf8());
    StartServer();
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/Odd/");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        client->Get(name, "C:\\Down\\" + name);
        EXPECT_EQ(FDrive.ReadFile("Down/" + name), name.toUtf8());
    }
    FDist.addFile("/ZVODL/Odd/", "%1 at a folder", "x");
    QDir().mkpath(FDrive.Host("Down/%1 at a folder"));
    try {
        client->Get("%1 at a folder", "C:\\Down\\%1 at a folder");
        FAIL() << "a folder at the target must raise";
    } catch (const EFtpError &e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot write C:\\Down\\%1 at a folder: a folder"))
            << e.what();
    }
    QStringList expected(std::begin(names), std::end(names));
    expected << "keep.txt";
    expected.sort();
    EXPECT_EQ(filesIn(FDrive.Host("Down")), expected);
}

// Over LIST a link shows the length of its own text and no kind; the server serves it as
// what it points to, and so must the listing.
TEST_F(FtpClient, SymbolicLinksAreListedAsWhatTheyLeadTo)
{
    FDist.addSymlink("/ZVODL/", "Latest.bin", "Big.bin");
    FDist.addSymlink("/ZVODL/", "Current", "Sarvel");
    FDist.addSymlink("/ZVODL/", "Gone", "Nowhere.bin");
    for (const bool noMlsd : {true, false}) {
        SCOPED_TRACE(noMlsd ? "LIST" : "MLSD");
        FtpsServerOptions options;
        options.noMlsd = noMlsd;
        StartServer(options);
        auto client = NewClient();
        client->Connect();
        client->ChangeDir("/ZVODL/");
        client->List();
        const QList<TFtpListItem> &listing = client->DirectoryListing();
        const TFtpListItem *latest = entryNamed(listing, "Latest.bin");
        const TFtpListItem *current = entryNamed(listing, "Current");
        const TFtpListItem *gone = entryNamed(listing, "Gone");
        ASSERT_TRUE(latest && current);
        EXPECT_EQ(latest->ItemType, TFtpItemType::File);
        EXPECT_EQ(latest->Size, kBig);
        EXPECT_EQ(current->ItemType, TFtpItemType::Directory);
        if (noMlsd) { // a link that leads nowhere is listed, as neither file nor folder
            ASSERT_NE(gone, nullptr);
            EXPECT_EQ(gone->ItemType, TFtpItemType::Other);
        }
        client->Get(*latest, "C:\\Down\\Latest.bin");
        EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Latest.bin"), "Big.bin", kBig));
        EXPECT_TRUE(client->Connected());
        FServer.reset();
    }
}

// The server goes silent after a burst: the transfer fails at the read time-out, not
// seconds later when an average over the last seconds finally drops.
TEST_F(FtpClient, ADataConnectionThatGoesSilentFailsAtTheReadTimeout)
{
    FtpsServerOptions stall;
    stall.stallAfterBytes = 1000000;
    StartServer(stall);
    auto client = NewClient();
    QElapsedTimer sinceData;
    client->OnWork = [&](qint64) { sinceData.start(); };
    client->Connect();
    try {
        client->Get("/ZVODL/Big.bin", "C:\\Down\\Big.bin");
        FAIL() << "a stalled transfer must raise";
    } catch (const EFtpError &e) {
        EXPECT_TRUE(e.IsNetworkError()) << e.what();
        EXPECT_EQ(e.CurlCode(), 28) << e.what(); // timed out
    }
    ASSERT_TRUE(sinceData.isValid());
    const int readTimeout = Settings().ReadTimeoutMs;
    EXPECT_GE(sinceData.elapsed(), readTimeout - 50);
    EXPECT_LT(sinceData.elapsed(), readTimeout + 1000);
    EXPECT_TRUE(Server().commandLog().contains("1 STALL after 1000000 bytes"));
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    EXPECT_FALSE(client->Connected());
}

// A byte now and then keeps the read time-out from firing; the speed floor does not let such
// a transfer go on for ever, a download or a listing alike.
TEST_F(FtpClient, ATransferBelowTheSpeedFloorFailsAsTooSlow)
{
    FtpsServerOptions trickle;
    trickle.trickleMs = 100; // ten bytes a second, each well within the read time-out
    StartServer(trickle);
    TFtpSettings settings = Settings();
    settings.MinSpeedBytes = 100;
    settings.MinSpeedWindowMs = 1500;
    TFtpClient client(settings);
    QElapsedTimer timer;
    timer.start();
    // Without the floor the transfer would go on: stop it so the test ends.
    client.OnWork = [&](qint64) {
        if (timer.elapsed() > 8000)
            client.Abort();
    };
    const struct {
        const char *what;
        std::function<void()> transfer;
    } cases[] = {
        {"download", [&] { client.Get("/ZVODL/Big.bin", "C:\\Down\\Big.bin"); }},
        {"listing", [&] { client.ChangeDir("/ZVODL/"); client.List(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        client.Connect();
        timer.start();
        try {
            c.transfer();
            ADD_FAILURE() << "a transfer below the floor must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Message(), "The server is too slow (less than 100 bytes in 1500 ms)");
            EXPECT_TRUE(e.IsNetworkError());
        }
        EXPECT_GE(timer.elapsed(), 1400);
        EXPECT_LT(timer.elapsed(), 4000);
    }
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
}

// However slow the server, the caller gets a chance every few tens of milliseconds while a
// request waits, and an Abort from there ends even a transfer that receives nothing.
TEST_F(FtpClient, TheWaitCallbackComesOftenAndCanAbortASilentTransfer)
{
    FtpsServerOptions slow;
    slow.slowReplyMs = 300;        // every reply late
    slow.stallAfterBytes = 0;      // and the download never sends a byte
    StartServer(slow);
    TFtpSettings settings = Settings();
    settings.ReadTimeoutMs = 10000; // far beyond what the test waits
    TFtpClient client(settings);
    QElapsedTimer sinceCall, transfer;
    qint64 longestGap = 0;
    int calls = 0;
    client.OnWait = [&] {
        if (sinceCall.isValid())
            longestGap = qMax(longestGap, sinceCall.elapsed());
        sinceCall.start();
        ++calls;
        if (transfer.isValid() && transfer.elapsed() > 500)
            client.Abort();
    };
    client.Connect(); // the greeting and each reply of the login come 300 ms late
    EXPECT_GE(calls, 10);
    transfer.start();
    EXPECT_THROW(client.Get("/ZVODL/Big.bin", "C:\\Down\\Big.bin"), EFtpError);
    EXPECT_LT(transfer.elapsed(), 2000);
    // Generous against a busy machine; the period itself is WaitCallbackPeriodMs.
    EXPECT_LT(longestGap, 4 * TFtpClient::WaitCallbackPeriodMs);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
}
