// The download client against a real FTPS server on 127.0.0.1: one secured control connection
// for every transfer, files that arrive whole or not at all, and a connection state that
// stays true to what the server did.
#include "FtpClient.h"
#include "FtpFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

using namespace zvo;

namespace {

// Three MiB plus 17 bytes: large enough to pass the drop limit and to span many data pieces, with
// an odd tail so a short or padded copy would not match.
constexpr qint64 kBig = 3 * 1024 * 1024 + 17;

// Hidden files are listed too, so a partial or temporary download left in the folder makes the
// comparisons fail.
QStringList filesIn(const QString &hostDir)
{
    return QDir(hostDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class FtpClient : public FtpFixture {
protected:
    void SetUp() override
    {
        // The server tree under /ZVODL/ holds one small file, one kBig file and one subfolder,
        // which is the three entries the first test's List check counts.
        FDist.addFile("/ZVODL/", "Docs.zip", "small package");
        FDist.addLargeFile("/ZVODL/", "Big.bin", kBig);
        FDist.addFolder("/ZVODL/Sarvel/");
        // Creates the local Down folder that the downloads go into; keep.txt is the one file every
        // test expects to find there untouched.
        FDrive.WriteFile("Down/keep.txt", "");
    }

    // A client that counts its disconnect events.
    std::unique_ptr<TFtpClient> NewClient()
    {
        auto client = std::make_unique<TFtpClient>(Settings());
        // Counted so each test can tell whether the client reported a lost or closed connection
        // exactly once, or not at all.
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
    // Kept to show later that the control connection was never replaced between transfers.
    const long port = client->ControlPort();
    EXPECT_NE(port, 0);

    client->ChangeDir("/ZVODL/");
    // The reply drops the trailing slash that ChangeDir was given.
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
    // One CONNECT and one PASS in the server's log mean that a single login served the directory
    // changes, the size query, both downloads and the listing.
    EXPECT_EQ(Server().commandCount("CONNECT"), 1);
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    const QStringList log = Server().commandLog();
    EXPECT_TRUE(log.contains("1 AUTH TLS"));
    EXPECT_TRUE(log.contains("1 PROT C"));
    EXPECT_TRUE(log.contains("1 TYPE I"));
    EXPECT_EQ(FDisconnects, 0);

    client->Disconnect();
    EXPECT_FALSE(client->Connected());
    // Disconnect itself fires OnDisconnected, once.
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Big.bin", "Docs.zip", "keep.txt"}));
}

TEST_F(FtpClient, GetReplacesTheLocalFileOnlyWhenComplete)
{
    FServer.reset();
    FtpsServerOptions drop;
    // One million bytes: Docs.zip finishes well below it, while Big.bin, at kBig, is cut off
    // partway.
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
    // The partial download never replaced the earlier copy, and no temporary file is left beside
    // it.
    EXPECT_EQ(FDrive.ReadFile("Down/Big.bin"), "the old copy");
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"Big.bin", "Docs.zip", "keep.txt"}));
    // A network error ends the connection and raises one disconnect event; later calls raise until
    // Connect is called again.
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_THROW(client->Get("Docs.zip", "C:\\Down\\Docs.zip"), EFtpError);
}

TEST_F(FtpClient, RefusalsRaiseAndKeepTheConnection)
{
    StartServer();
    auto client = NewClient();
    client->Connect();
    client->ChangeDir("/ZVODL/");

    // Each refusal must arrive as an EFtpError that is not a network error and that has a
    // non-empty message.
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
    // Here the local folder is missing, so the failure is on this side, yet it too counts as a
    // refusal and not a network error.
    expectRefusal([&] { client->Get("Docs.zip", "C:\\NoSuchFolder\\Docs.zip"); });

    EXPECT_FALSE(QFile::exists(FDrive.Host("Down/Missing.zip")));
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    ASSERT_TRUE(client->Connected());
    EXPECT_EQ(client->RetrieveCurrentDir(), "/ZVODL"); // a refused change leaves it
    client->Get("Docs.zip", "C:\\Down\\Docs.zip");
    // Still one PASS: no refusal made the client log in again.
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    EXPECT_EQ(FDisconnects, 0);
}

TEST_F(FtpClient, FailedConnectsRaiseAndLeaveNoConnection)
{
    // network says which kind of EFtpError each failure must raise. A refused login is an answer
    // from the server, while the other two are network failures.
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
            // The error text must never echo the configured password.
            EXPECT_FALSE(e.Message().contains(Settings().Password)) << e.what();
        }
        // 2400 ms is below the 2500 ms slow reply, so Connect must give up on its own timer
        // instead of waiting for the answer.
        EXPECT_LT(timer.elapsed(), 2400);
        EXPECT_FALSE(client->Connected());
        EXPECT_THROW(client->ChangeDir("/ZVODL/"), EFtpError);
        // A connection that never came up raises no disconnect event.
        EXPECT_EQ(FDisconnects, 0);
        // Each case starts its own server with its own options.
        FServer.reset();
    }
}

TEST_F(FtpClient, StalledDataTimesOut)
{
    FtpsServerOptions stall;
    // Data stalls for 4000 ms, longer than the 3900 ms the test allows, so the client's own read
    // timeout has to end the transfer.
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
    // No partial file is left in Down.
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
}

// The server hangs up on an idle connection: the client must notice, not reuse it as if it
// were fine, and connect afresh when asked to.
TEST_F(FtpClient, ConnectionClosedByTheServerIsNotConnected)
{
    FtpsServerOptions idle;
    // The server closes a connection that stays idle for 0.3 s. The 800 ms sleep leaves room for
    // that, and for the client to notice it without any call being made.
    idle.idleTimeoutSeconds = 0.3;
    StartServer(idle);
    auto client = NewClient();

    client->Connect();
    QThread::msleep(800);
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(FDisconnects, 1);
    // With the connection gone, Get refuses instead of reusing it.
    EXPECT_THROW(client->Get("/ZVODL/Docs.zip", "C:\\Down\\Docs.zip"), EFtpError);

    // Second round: this time the closed connection is met by a Get, which must raise a network
    // error and leave no file behind.
    client->Connect();
    QThread::msleep(800);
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
    // Three logins, one for each Connect call; nothing is reused from a closed session.
    EXPECT_EQ(Server().commandCount("PASS"), 3);
}

TEST_F(FtpClient, AbortStopsTheTransferMidFile)
{
    FtpsServerOptions slow;
    slow.slowDataMs = 100; // 50 pieces of 64 KiB: five seconds unless stopped
    StartServer(slow);
    auto client = NewClient();
    qint64 firstCount = -1, lastCount = 0;
    // OnWork reports the bytes received so far. The first report calls Abort from inside the
    // callback, and later reports record how far the transfer still got.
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
        // An abort is told apart from other failures by this code and message.
        EXPECT_EQ(e.CurlCode(), 42);
        EXPECT_EQ(e.Message(), "Transfer aborted");
    }
    EXPECT_LT(timer.elapsed(), 2500); // well short of the whole file, also on a busy machine
    EXPECT_GT(firstCount, 0);
    // Fewer than kBig bytes arrived, so the stop took effect mid-file.
    EXPECT_LT(lastCount, kBig);
    EXPECT_EQ(filesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
    client->Abort(); // between transfers: nothing to stop
}

namespace {

// One listing setup: name labels the test instance, noMlsd hides MLSD on the server, and style
// picks the LIST line format.
struct ListingCase {
    const char *name;
    bool noMlsd;
    FtpsServerOptions::ListStyle style;
};

// Lets googletest print a case by its name in failure output.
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
    // These files are added after StartServer, and the listings below still show them; the third
    // name holds a backslash.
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
        // Exactly these three names appear, with no entries for the current or parent folder.
        EXPECT_EQ(seen, QSet<QString>({"apass 001.dat", "b.dat", "Zone 1"}));
        EXPECT_EQ(client->RefusedNames(), QStringList({"..\\evil.dll"}));
    }
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(Server().commandCount("PASS"), 1);
    // Without MLSD, the client tries it once, falls back to LIST and does not try it again in the
    // second round; with MLSD, both rounds use it.
    EXPECT_EQ(Server().commandCount("MLSD"), GetParam().noMlsd ? 1 : 2);
}

// The last argument names each instance after the case's name field.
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
    // A missing file yields the built-in defaults checked below; the password is checked only for
    // its length.
    const TFtpSettings defaults = TFtpSettings::FromSettingsFile("C:\\NoSuch.ini");
    EXPECT_EQ(defaults.Host, "ftp.zvofamily.example");
    EXPECT_EQ(defaults.Port, 21);
    EXPECT_EQ(defaults.User, "zvodl@zvofamily.example");
    EXPECT_EQ(defaults.Password.size(), 12);
    EXPECT_EQ(defaults.KeepAliveMs, 10000);
    EXPECT_EQ(defaults.ReadTimeoutMs, 60000);
    EXPECT_EQ(defaults.RecvBufferSize, 65536);

    // A value that does not parse, or an empty one, falls back to that key's default instead of
    // failing.
    FDrive.WriteFile("Bad.ini", "[Server]\r\nPort=abc\r\nHost=\r\n");
    const TFtpSettings bad = TFtpSettings::FromSettingsFile("C:\\Bad.ini");
    EXPECT_EQ(bad.Port, 21);
    EXPECT_EQ(bad.Host, "ftp.zvofamily.example");

    // Points the client at the local test server, with its real port and login.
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
    // A host that holds a slash and an at sign makes Connect raise, and the client stays
    // disconnected.
    s.Host = "evil.example/path@other";
    TFtpClient client(s);
    EXPECT_THROW(client.Connect(), EFtpError);
    EXPECT_FALSE(client.Connected());
}
