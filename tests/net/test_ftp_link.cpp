// The download client over the test server's far link (round-trip time and pace), measured
// from the client's side: what a benchmark of a far link builds on.
#include "FtpClient.h"
#include "FtpFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <thread>

using namespace zvo;

namespace {

constexpr int kRttMs = 100;
// The server may end a pause up to half a millisecond early; some room for that.
constexpr qint64 kSlackMs = 10;

// Round trips the link owes the client for the server's log lines from `from` on: one per
// command, one more per data connection (its TCP handshake, before the command that uses
// it), two per control connection (the handshake and the greeting) and two for its TLS
// handshake.
int RoundTripsIn(const QStringList &log, int from)
{
    int trips = 0;
    for (int i = from; i < log.size(); ++i) {
        const QString word = log.at(i).section(' ', 1, 1).toUpper();
        if (word == "CONNECT")
            trips += 2;
        else if (word == "AUTH")
            trips += 1 + 2;
        else if (word == "EPSV" || word == "PASV")
            trips += 1 + 1;
        else if (word != "SENT" && word != "CLOSE")
            trips += 1;
    }
    return trips;
}

} // namespace

class FtpLink : public FtpFixture {
protected:
    void SetUp() override
    {
        FDist.addFile("/ZVODL/", "Docs.zip", "small package");
        FDist.addFolder("/ZVODL/Sarvel/");
        FDrive.WriteFile("Down/keep.txt", "");
    }
};

// Each command waits one round trip for its answer; a new connection costs one more for
// its TCP handshake, the TLS handshake two: as long as the client measures, as many as the
// server's log shows.
TEST_F(FtpLink, EveryRequestWaitsItsRoundTrips)
{
    FtpsServerOptions options;
    options.rttMs = kRttMs;
    StartServer(options);
    TFtpClient client(Settings());

    const struct {
        const char *what;
        std::function<void()> request;
    } cases[] = {
        {"connect", [&] { client.Connect(); }},
        {"CWD", [&] { client.ChangeDir("/ZVODL/"); }},
        {"SIZE", [&] { EXPECT_EQ(client.Size("Docs.zip"), 13); }},
        {"download", [&] { client.Get("Docs.zip", "C:\\Down\\Docs.zip"); }},
        {"listing", [&] { client.List(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int logged = Server().commandLog().size();
        QElapsedTimer timer;
        timer.start();
        c.request();
        const qint64 elapsed = timer.elapsed();
        const int trips = RoundTripsIn(Server().commandLog(), logged);
        EXPECT_GE(trips, 1);
        EXPECT_GE(elapsed, trips * kRttMs - kSlackMs);
        EXPECT_LT(elapsed, trips * kRttMs + 1000);
    }
    EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "small package");
    EXPECT_EQ(client.DirectoryListing().size(), 2);
}

// The pace is the link's, shared by every data connection as a link's bandwidth is: 2 MB and
// 0.5 MB fetched side by side at 1 MB/s take 2.5 s together. Commands are not held up by it.
TEST_F(FtpLink, DataConnectionsShareThePaceWhileCommandsGoOn)
{
    constexpr qint64 kSize = 2000000, kOtherSize = 500000, kRate = 1000000;
    FDist.addLargeFile("/ZVODL/", "Big.bin", kSize);
    FDist.addLargeFile("/ZVODL/", "Other.bin", kOtherSize);
    FtpsServerOptions options;
    options.rateBytesPerSecond = kRate;
    StartServer(options);

    TFtpClient paced(Settings()), other(Settings());
    paced.Connect();
    qint64 pacedMs = -1;
    QString pacedError;
    std::thread download([&] {
        QElapsedTimer timer;
        timer.start();
        try {
            paced.Get("/ZVODL/Big.bin", "C:\\Down\\Big.bin");
        } catch (const EFtpError &e) {
            pacedError = e.Message();
        }
        pacedMs = timer.elapsed();
    });
    QElapsedTimer waited;
    waited.start();
    while (Server().commandCount("RETR") == 0 && waited.elapsed() < 5000)
        QThread::msleep(5);
    QElapsedTimer timer;
    timer.start();
    QString otherError;
    qint64 commandsMs = -1;
    try {
        other.Connect();
        EXPECT_EQ(other.Size("/ZVODL/Docs.zip"), 13);
        commandsMs = timer.elapsed();
        other.Get("/ZVODL/Other.bin", "C:\\Down\\Other.bin");
    } catch (const EFtpError &e) {
        otherError = e.Message();
    }
    download.join();

    EXPECT_TRUE(pacedError.isEmpty()) << pacedError.toStdString();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_GE(pacedMs, (kSize + kOtherSize) * 1000 / kRate - kSlackMs);
    EXPECT_LT(pacedMs, 6000);
    EXPECT_LT(commandsMs, 1000) << "the other connection's commands waited for the data";
    EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Big.bin"), "Big.bin", kSize));
    EXPECT_TRUE(SameAsFiller(FDrive.Host("Down/Other.bin"), "Other.bin", kOtherSize));
}
