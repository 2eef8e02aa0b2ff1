// The window's handlers of the client's events: the status panel in bursts every 5 MB, Stop
// taken while the panel is updated, and the two log lines of a closed connection.
#include "FamilyFormats.h"
#include "FtpClientEvents.h"
#include "FtpFixture.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RecordingHost.h"

using namespace zvo;
using zvo::test::TRecordingHost;

namespace {

// A megabyte here is 1,024,000 bytes (1000 × 1024), so 5 MB is 5,120,000 bytes and every MB figure
// below is in this unit.
constexpr qint64 MB = 1024000;

qint64 bytesOf(double megabytes)
{
    // Adding 0.5 before truncating rounds to the nearest byte: bytesOf(5.12) is 5.12 × 1024000 +
    // 0.5 = 5242880.5, which becomes 5242880.
    return qint64(megabytes * MB + 0.5);
}

} // namespace

TEST(FtpClientEvents, PanelUpdatesInAWindowEveryFiveMegabytes)
{
    InitFamilyFormats();
    struct Case {
        qint64 count;
        bool due;
    };
    // An update is due at zero and in a window from each multiple of 5 MB up to 0.21 MB past it.
    // 0.21 MB is 215040 bytes, which is still due, and 215041 bytes is not. So 5.10 and 10.2 fall
    // inside a window, 5.30 and 7.10 do not, and 15 MB minus one byte has not reached its window
    // yet.
    const Case cases[] = {
        {0, true},
        {bytesOf(0.1), true},
        {MB * 21 / 100, true},      // 0.21 MB is still inside
        {MB * 21 / 100 + 1, false}, // one byte more is not
        {bytesOf(1.0), false},
        {bytesOf(4.99), false},
        {bytesOf(5.0), true},
        {bytesOf(5.10), true},
        {bytesOf(5.30), false},
        {bytesOf(7.10), false},
        {bytesOf(10.2), true},
        {bytesOf(15.0) - 1, false},
        {bytesOf(500.05), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFtpClientEvents::PanelUpdateDue(c.count), c.due) << c.count;

    // The count is shown in MB with two decimals: bytesOf(5.12) gives 5.12, and 1000 bytes is
    // about 0.00098 MB, which shows as "0.00".
    EXPECT_EQ(TFtpClientEvents::PanelText("Downloading: Docs.zip", bytesOf(5.12)),
              "Downloading: Docs.zip 5.12 MB");
    EXPECT_EQ(TFtpClientEvents::PanelText("x", 1000), "x 0.00 MB");
    EXPECT_EQ(TFtpClientEvents::PanelText("x", bytesOf(1234.5)), "x 1234.50 MB");
}

class FtpEventsWithServer : public FtpFixture {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        // false picks the confirmation log, whose file name the closed-connection test expects.
        FLog.SwitchLogFile(false); // as the window does at creation
    }

    TInstallerState FState;
    TRecordingHost FHost;
    QDateTime FNow{QDate(2024, 3, 5), QTime(14, 3, 7)};
    // The log reads the time through this lambda, so every stamp and file name follows FNow.
    TInstallLog FLog{"C:\\LOGS\\", [this] { return FNow; }};
};

TEST_F(FtpEventsWithServer, PanelFollowsARealDownload)
{
    // 11 MB and 5 bytes makes the download pass both the 5 MB and the 10 MB boundaries.
    const qint64 size = 11 * MB + 5;
    FDist.addLargeFile("/ZVODL/", "Cat.bin", size);
    StartServer();
    TFtpClient client(Settings());
    TFtpClientEvents events(client, FState, FHost, FLog);
    FState.XferPreString = "Downloading: Cat.bin";
    client.Connect();
    client.Get("/ZVODL/Cat.bin", "C:\\Cat.bin");
    const QStringList &panel = FHost.StatusTexts;
    // Every panel update is followed by one process-messages call, so the two counts match.
    EXPECT_EQ(FHost.ProcessCalls, panel.size()); // input is taken with every panel update

    ASSERT_FALSE(panel.isEmpty());
    QSet<int> bursts;
    for (const QString &text : panel) {
        ASSERT_TRUE(text.startsWith("Downloading: Cat.bin ") && text.endsWith(" MB")) << text.toStdString();
        // For "Downloading: Cat.bin 5.12 MB", field 2 split on spaces is "5.12".
        const double mb = text.section(' ', 2, 2).toDouble();
        EXPECT_EQ(int(mb) % 5, 0) << text.toStdString();
        // 0.215 rather than 0.21 leaves room for the value having been rounded to two decimals.
        EXPECT_LE(mb - int(mb), 0.215) << text.toStdString();
        bursts << int(mb);
    }
    EXPECT_TRUE(bursts.contains(5) && bursts.contains(10)) << panel.join(" | ").toStdString();
    EXPECT_TRUE(SameAsFiller(FDrive.Host("Cat.bin"), "Cat.bin", size));
}

// Stop is clicked while the panel update lets input through; the next notification aborts.
TEST_F(FtpEventsWithServer, StopDuringADownloadAbortsIt)
{
    FDist.addLargeFile("/ZVODL/", "Big.bin", 3 * MB);
    FtpsServerOptions slow;
    slow.slowDataMs = 25;
    StartServer(slow);
    TFtpClient client(Settings());
    // Input is let through only during a panel update, so the Stop lands there, and the client's
    // next notification raises EFtpError.
    FHost.OnProcessMessages = [&](int) { FState.Abort = true; }; // the user's Stop
    TFtpClientEvents events(client, FState, FHost, FLog);
    FState.XferPreString = "Downloading: Big.bin";
    client.Connect();
    EXPECT_THROW(client.Get("/ZVODL/Big.bin", "C:\\Big.bin"), EFtpError);
    // Only one panel update is shown, because the Stop came during it.
    EXPECT_EQ(FHost.StatusTexts.size(), 1);
    // An aborted download leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(FDrive.Host("Big.bin")));
}

TEST_F(FtpEventsWithServer, AbortAlreadySetStopsAtTheFirstNotification)
{
    FDist.addLargeFile("/ZVODL/", "Big.bin", 3 * MB);
    FtpsServerOptions slow;
    slow.slowDataMs = 25;
    StartServer(slow);
    TFtpClient client(Settings());
    int notifications = 0;
    TFtpClientEvents events(client, FState, FHost, FLog);
    // The handler that the events object installed is kept and called from the wrapper, so
    // counting does not change what happens. This must come after events is constructed.
    const auto work = client.OnWork; // count the notifications on their way to the handler
    client.OnWork = [&](qint64 count) { ++notifications; work(count); };
    FState.Abort = true;
    client.Connect();
    EXPECT_THROW(client.Get("/ZVODL/Big.bin", "C:\\Big.bin"), EFtpError);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(QFile::exists(FDrive.Host("Big.bin")));
}

TEST_F(FtpEventsWithServer, AClosedConnectionLogsTwoLines)
{
    StartServer();
    TFtpClient client(Settings());
    TFtpClientEvents events(client, FState, FHost, FLog);
    client.Connect();
    EXPECT_TRUE(FLog.IsEmpty());
    client.Disconnect();
    EXPECT_EQ(FLog.Lines(),
              QStringList({"   14:03:07   " + Divider, "   14:03:07   FTP connection closed"}));
    // A second Disconnect adds no line to the memo or the file.
    client.Disconnect(); // nothing left to close: no more lines
    EXPECT_EQ(FLog.Lines().size(), 2);
    // The file name comes from FNow, 2024-03-05 at 14:03, and each line in the file ends with
    // CRLF.
    EXPECT_EQ(FDrive.ReadFile("LOGS/ConfirmationLog_2024-03-05_1403.txt"),
              "   14:03:07   " + Divider.toLatin1() + "\r\n   14:03:07   FTP connection closed\r\n");
}
