// The HTTPS download client against a real HTTPS server on 127.0.0.1: one kept connection for
// many files, files that arrive whole or not at all, resumes that never piece two versions of
// a file together, and failures in the FTP client's terms.
#include "FileSystem.h"
#include "FixtureDistribution.h"
#include "HttpsClient.h"
#include "HttpsTestServer.h"
#include "Sha256.h"
#include "TempDrive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using namespace zvo;
using zvo::test::THttpsServerOptions;
using zvo::test::THttpsTestServer;

namespace {

// At 3 * 1024 * 1024 + 17 = 3145745 bytes the file is odd in length, so it is no whole multiple of
// any power-of-two block; it is also well past the 1000000 bytes after which the resume test drops
// the connection.
constexpr qint64 kBig = 3 * 1024 * 1024 + 17;

// QDir's default sort is by name, ignoring case, and the tests compare these lists in order.
// Hidden files are included so that no leftover file of a download can go unseen.
QStringList FilesIn(const QString &hostDir)
{
    return QDir(hostDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Only for failure messages: the server's request log, one entry per line.
std::string Joined(const QStringList &lines)
{
    return lines.join('\n').toStdString();
}

// Overwrites bytes of a file in place; with keepTime its modification time stays to the
// nanosecond, so the server names it as before (same ETag, same date).
bool Overwrite(const QString &hostPath, qint64 at, const QByteArray &bytes, bool keepTime)
{
    // The times are read before writing, because the write itself moves the modification time and
    // both branches below set it again from these values.
    struct stat before {};
    if (stat(QFile::encodeName(hostPath).constData(), &before) != 0)
        return false;
    QFile f(hostPath);
    // A short write counts as failure, like a failed open or seek, so the caller's ASSERT stops
    // the case rather than serving a half-changed file.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(at) || f.write(bytes) != bytes.size())
        return false;
    // The file is closed before its times are set, so no write still pending can move the
    // modification time afterwards.
    f.close();
    // The new time is whole seconds, two past the old: an old time of 100.7 s becomes 102.0 s, at
    // least 1 s later, so even a date kept to the second changes.
    if (!keepTime) {
        // A clock of coarse grain could leave the time as it was: move it on for sure.
        const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 2, 0}};
        return utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, 0) == 0;
    }
    // Access and modification times are put back exactly as they were, nanoseconds included.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, 0) == 0;
}

} // namespace

class HttpsClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Big.bin is in every test's tree; the names with spaces and accents check how the client
        // encodes its request paths.
        FDist.addFile("/release/", "Docs.zip", "small package");
        FDist.addLargeFile("/release/", "Big.bin", kBig);
        FDist.addFile("/release/Café Notes/", "Résumé 1.txt", "names travel encoded");
        // keep.txt makes Down exist and is the one file every check expects to find there once a
        // download has failed.
        FDrive.WriteFile("Down/keep.txt", "");
    }

    void StartServer(const THttpsServerOptions &options = {})
    {
        // A new server replaces any earlier one; the loops also reset FServer at the end of each
        // case, before they start the next with other options.
        FServer = std::make_unique<THttpsTestServer>(FServerDir.path(), options);
        FServer->Start();
    }

    // Short time-outs: a stall shows within a second, not after a minute.
    THttpsSettings Settings() const
    {
        THttpsSettings s;
        // Paths passed to Get are relative to this address: "Big.bin" is asked for as
        // /release/Big.bin, as the log lines show.
        s.BaseUrl = FServer->BaseUrl("/release/");
        s.CaFile = WindowsPath(THttpsTestServer::CaFile());
        s.ReadTimeoutMs = 1000;
        return s;
    }

    // The SHA-256 of a file of the served tree.
    QString ServedSha256(const QString &name) const
    {
        return FileSha256Hex(WindowsPath(FDist.hostPathOf("/release/", name)));
    }

    zvo::test::TempDrive FDrive;
    QTemporaryDir FServerDir;
    // Members are built in declaration order, so FServerDir exists before FDist takes its path.
    // They are destroyed in reverse, so the server stops before the folder it serves goes.
    FixtureDistribution FDist{FServerDir.path()};
    std::unique_ptr<THttpsTestServer> FServer;
};

TEST_F(HttpsClient, FilesArriveWholeOverOneKeptConnection)
{
    StartServer();
    THttpsClient client(Settings());
    qint64 lastCount = 0;
    // OnWork gets the running byte count; its last value must be the whole file.
    client.OnWork = [&](qint64 count) { lastCount = count; };

    // Get returns the hex SHA-256 of what it wrote, computed while writing.
    EXPECT_EQ(client.Get("Big.bin", "C:\\Down\\Big.bin"), ServedSha256("Big.bin"));
    EXPECT_EQ(lastCount, kBig);
    EXPECT_EQ(FileSha256Hex("C:\\Down\\Big.bin"), ServedSha256("Big.bin"));
    // A 404 in the middle must not cost the kept connection: the single CONNECT below counts every
    // request, the failed one included.
    EXPECT_THROW(client.Get("Missing.zip", "C:\\Down\\Missing.zip"), EFtpError);
    client.Get("Café Notes/Résumé 1.txt", "C:\\Down\\Résumé 1.txt", TDurability::Durable,
               ServedSha256("Café Notes/Résumé 1.txt"));
    client.Get("Docs.zip", "C:\\Down\\Docs.zip");

    EXPECT_EQ(FDrive.ReadFile("Down/Résumé 1.txt"), "names travel encoded");
    EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "small package");
    // The sorted listing shows that no partial or temporary file is left behind.
    EXPECT_EQ(FilesIn(FDrive.Host("Down")),
              QStringList({"Big.bin", "Docs.zip", "keep.txt", "Résumé 1.txt"}));
    const QStringList log = FServer->RequestLog();
    EXPECT_EQ(FServer->LogCount("CONNECT"), 1) << Joined(log);
    EXPECT_EQ(client.ConnectionsMade(), 1);
    // The accented path goes out as percent-encoded UTF-8 (é as %C3%A9, a space as %20); "-" marks
    // a request without a range.
    EXPECT_TRUE(log.contains("1 GET /release/Caf%C3%A9%20Notes/R%C3%A9sum%C3%A9%201.txt - 200"))
        << Joined(log);
    EXPECT_TRUE(log.contains("1 GET /release/Missing.zip - 404")) << Joined(log);
}

// A repeat after a dropped connection asks for the rest from a few bytes before the end of
// what it kept, with the version it came from (If-Range), and sees those bytes come again
// unchanged before it goes on.
TEST_F(HttpsClient, ARepeatedGetResumesOnlyTheSameFile)
{
    // The repeat asks from 1000000 - 4096 = 995904 onward, which gives the log line "2 GET
    // /release/Big.bin bytes=995904- 206" for a plain resume.
    constexpr qint64 kDrop = 1000000, kSeam = 4096;
    enum class Change { None, NewVersion, SameDate };
    struct Case {
        const char *what;
        bool noRange;
        Change change;
        const char *repeatStatus; // of the repeat's range request in the server's log
    };
    // NewVersion moves the date, so the server ignores the If-Range and sends all of the file
    // (200). SameDate keeps the date, so the server still sends the range (206); only the re-sent
    // seam bytes show the change.
    const Case cases[] = {
        {"resumed", false, Change::None, "206"},
        {"server without ranges", true, Change::None, "200"},
        {"file changed meanwhile", false, Change::NewVersion, "200"},
        {"file changed in place, same date", false, Change::SameDate, "206"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written again for each case, undoing the previous case's overwrite.
        FDist.addLargeFile("/release/", "Big.bin", kBig);
        THttpsServerOptions options;
        options.DropAfterBytes = kDrop;
        options.DropTimes = 1;
        options.NoRange = c.noRange;
        StartServer(options);
        // The old copy must survive every failed try; only a whole, checked file takes its name.
        FDrive.WriteFile("Down/Big.bin", "the old copy");
        THttpsClient client(Settings());
        qint64 lastCount = 0;
        client.OnWork = [&](qint64 count) { lastCount = count; };

        TPartialDownload partial;
        try {
            client.Get("Big.bin", "C:\\Down\\Big.bin", TDurability::Durable, partial);
            ADD_FAILURE() << "a dropped transfer must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), TFtpFault::ConnectionLost) << e.what();
        }
        EXPECT_EQ(partial.Received(), kDrop);
        EXPECT_EQ(FDrive.ReadFile("Down/Big.bin"), "the old copy");
        // That is keep.txt, the old Big.bin and the kept partial file.
        EXPECT_EQ(FilesIn(FDrive.Host("Down")).size(), 3) << "the partial file stays beside it";
        if (c.change != Change::None) {
            // The 10 changed bytes, 999990 to 999999, lie inside the seam 995904 to 999999, which
            // the repeat receives again and compares.
            ASSERT_TRUE(Overwrite(FDist.hostPathOf("/release/", "Big.bin"), kDrop - 10,
                                  "XXXXXXXXXX", c.change == Change::SameDate));
        }

        if (c.change == Change::None) {
            EXPECT_EQ(client.Get("Big.bin", "C:\\Down\\Big.bin", TDurability::Durable, partial),
                      ServedSha256("Big.bin"));
            EXPECT_EQ(FileSha256Hex("C:\\Down\\Big.bin"), ServedSha256("Big.bin"));
            EXPECT_EQ(lastCount, kBig) << "progress counts the bytes kept as well";
        } else {
            try {
                client.Get("Big.bin", "C:\\Down\\Big.bin", TDurability::Durable, partial);
                ADD_FAILURE() << "a file that changed must not be pieced together";
            } catch (const EFtpError &e) {
                EXPECT_EQ(e.Fault(), TFtpFault::Changed) << e.what();
                EXPECT_EQ(e.Message(), "Big.bin changed on the server during the download");
            }
            // After Changed the kept bytes are dropped, so the next Get starts at byte 0.
            EXPECT_EQ(partial.Received(), 0);
            EXPECT_EQ(FDrive.ReadFile("Down/Big.bin"), "the old copy");
            // The next try starts afresh and gets the file as it is now.
            client.Get("Big.bin", "C:\\Down\\Big.bin", TDurability::Durable, partial);
            EXPECT_EQ(FileSha256Hex("C:\\Down\\Big.bin"), ServedSha256("Big.bin"));
        }
        EXPECT_EQ(FilesIn(FDrive.Host("Down")), QStringList({"Big.bin", "keep.txt"}));
        const QStringList log = FServer->RequestLog();
        EXPECT_TRUE(log.contains(QStringLiteral("2 GET /release/Big.bin bytes=%1- %2")
                                     .arg(kDrop - kSeam)
                                     .arg(c.repeatStatus)))
            << Joined(log);
        // The server is stopped and the download removed, so the next case starts with fresh
        // options and only the old copy in place.
        FServer.reset();
        QFile::remove(FDrive.Host("Down/Big.bin"));
    }
}

// The size the caller knows (from the list) is the file's: shorter is a transfer cut off and
// kept for another try, longer a file that changed.
TEST_F(HttpsClient, ALengthOtherThanTheKnownOneFails)
{
    StartServer();
    THttpsClient client(Settings());
    // The length of "small package".
    const qint64 size = 13; // "small package"
    struct Case {
        qint64 knownSize;
        TFtpFault fault;
        qint64 kept;
    };
    // With 113 expected, the 13 bytes sent look like a cut-off transfer: ConnectionLost, and all
    // 13 are kept. With 12 expected, 13 bytes mean another file: Changed, and nothing is kept.
    for (const Case &c : {Case{size + 100, TFtpFault::ConnectionLost, size},
                          Case{size - 1, TFtpFault::Changed, 0}}) {
        SCOPED_TRACE(c.knownSize);
        TPartialDownload partial;
        try {
            client.Get("Docs.zip", "C:\\Down\\Docs.zip", TDurability::Temporary, partial, {},
                       c.knownSize);
            ADD_FAILURE() << "a file of another length must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), c.fault) << e.what();
        }
        EXPECT_EQ(partial.Received(), c.kept);
        // Neither case leaves a file under the target name.
        EXPECT_FALSE(QFile::exists(FDrive.Host("Down/Docs.zip")));
    }
}

TEST_F(HttpsClient, FailuresRaiseTheFaultsOfTheFtpClient)
{
    struct Case {
        const char *what;
        std::function<void(THttpsServerOptions &)> server;
        std::function<void(THttpsSettings &)> settings;
        QString path, localPath;
        TFtpFault fault;
        const char *says; // part of the message
        bool requested;   // the server saw a request
    };
    // A generic no-op lambda, so one name fits both the options and the settings function type.
    const auto same = [](auto &) {};
    const QString down = "C:\\Down\\File.zip";
    // requested is false where the client fails before any GET: TLS trust, connecting, path or
    // address checks, and the local folder.
    const Case cases[] = {
        {"missing file", same, same, "Missing.zip", down, TFtpFault::NotFound,
         "Missing.zip is not on the server (HTTP 404)", true},
        {"forbidden", [](auto &o) { o.Statuses = {{"/release/Docs.zip", 403}}; }, same,
         "Docs.zip", down, TFtpFault::Refused, "refused Docs.zip (HTTP 403)", true},
        {"busy server", [](auto &o) { o.Statuses = {{"/release/Docs.zip", 503}}; }, same,
         "Docs.zip", down, TFtpFault::Unreachable, "(HTTP 503)", true},
        {"server error", [](auto &o) { o.Statuses = {{"/release/Docs.zip", 500}}; }, same,
         "Docs.zip", down, TFtpFault::Other, "answered HTTP 500 for Docs.zip", true},
        {"untrusted certificate", [](auto &o) { o.UntrustedCertificate = true; }, same,
         "Docs.zip", down, TFtpFault::Refused, "certificate of 127.0.0.1 was not trusted", false},
        {"certificate for another name", [](auto &o) { o.CertificateNames = "other.example"; },
         same, "Docs.zip", down, TFtpFault::Refused, "was not trusted", false},
        {"no server on the port", same,
         [this](auto &s) {
             // The address of a running server is taken and the server is then stopped, leaving a
             // port that nobody listens on.
             s.BaseUrl = FServer->BaseUrl("/release/");
             FServer->Stop();
         },
         "Docs.zip", down, TFtpFault::Unreachable, "connect", false},
        {"a path that climbs out", same, same, "Café Notes/../Docs.zip", down, TFtpFault::Other,
         "Invalid server path", false},
        {"a folder that is not there", same, same, "Docs.zip", "C:\\NoSuchFolder\\Docs.zip",
         TFtpFault::LocalFile, "NoSuchFolder", false},
        {"an address without TLS", same,
         [](auto &s) { s.BaseUrl.replace("https:", "http:"); }, "Docs.zip", down,
         TFtpFault::Other, "Invalid download address", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        THttpsServerOptions options;
        // The server starts before c.settings runs, so a settings lambda can read and stop the
        // running server.
        c.server(options);
        StartServer(options);
        THttpsSettings settings = Settings();
        c.settings(settings);
        THttpsClient client(settings);
        try {
            client.Get(c.path, c.localPath);
            ADD_FAILURE() << "the download must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), c.fault) << e.what();
            EXPECT_TRUE(e.Message().contains(c.says)) << e.what();
        }
        EXPECT_EQ(FServer->LogCount("GET"), c.requested ? 1 : 0) << Joined(FServer->RequestLog());
        // A failed download leaves nothing in Down but keep.txt.
        EXPECT_EQ(FilesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));
        FServer.reset();
    }
}

// The digest is taken while the file is written; a file that is not the one expected never
// takes its name, and its bytes are not kept for a repeat.
TEST_F(HttpsClient, ADownloadThatIsNotTheExpectedOneIsRemoved)
{
    StartServer();
    // 64 zeros have the form of a hex SHA-256 but are not this file's.
    const QString docs = ServedSha256("Docs.zip"), wrong(64, '0');
    FDrive.WriteFile("Down/Docs.zip", "the old copy");
    THttpsClient client(Settings());
    // Both overloads are checked, the plain one and the one that keeps bytes for a repeat.
    for (bool resumable : {false, true}) {
        SCOPED_TRACE(resumable);
        TPartialDownload partial;
        try {
            if (resumable)
                client.Get("Docs.zip", "C:\\Down\\Docs.zip", TDurability::Durable, partial, wrong);
            else
                client.Get("Docs.zip", "C:\\Down\\Docs.zip", TDurability::Temporary, wrong);
            ADD_FAILURE() << "a file with another checksum must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), TFtpFault::Damaged) << e.what();
            EXPECT_TRUE(e.Message().contains("checksum of Docs.zip") && e.Message().contains(docs)
                        && e.Message().contains(wrong))
                << e.what();
        }
        // The bytes of a wrong file are not kept for a repeat.
        EXPECT_EQ(partial.Received(), 0);
        EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "the old copy");
        EXPECT_EQ(FilesIn(FDrive.Host("Down")), QStringList({"Docs.zip", "keep.txt"}));
    }
    // Upper-case hex is accepted as the expected digest; the returned digest compares equal to
    // ServedSha256's.
    EXPECT_EQ(client.Get("Docs.zip", "C:\\Down\\Docs.zip", TDurability::Temporary, docs.toUpper()),
              docs);
    EXPECT_EQ(FDrive.ReadFile("Down/Docs.zip"), "small package");
}

// A server that goes silent mid-file fails at the read time-out; a Stop taken in OnWait ends
// the wait at once. Either way the connection goes, and the next download makes a new one.
TEST_F(HttpsClient, SilenceTimesOutAndOnWaitCanAbort)
{
    struct Case {
        const char *what;
        bool abortFromWait;
        int readTimeoutMs;
        TFtpFault fault;
        const char *message;
        qint64 atLeastMs, lessThanMs;
    };
    const Case cases[] = {
        {"silent server", false, 1000, TFtpFault::TimedOut,
         "Timeout was reached (no data for 1000 ms)", 950, 3000},
        {"stop while waiting", true, 10000, TFtpFault::Other, "Transfer aborted", 0, 2000},
    };
    THttpsServerOptions stall;
    // The server sends 100000 bytes of Big.bin and then goes silent.
    stall.StallAfterBytes = 100000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StartServer(stall);
        THttpsSettings settings = Settings();
        settings.ReadTimeoutMs = c.readTimeoutMs;
        THttpsClient client(settings);
        // sinceData restarts with each block of data; sinceCall measures the gaps between OnWait
        // calls.
        QElapsedTimer sinceData, sinceCall;
        qint64 longestGap = 0;
        client.OnWork = [&](qint64) { sinceData.start(); };
        client.OnWait = [&] {
            if (sinceCall.isValid())
                longestGap = qMax(longestGap, sinceCall.elapsed());
            sinceCall.start();
            // The abort comes only once data has paused for over 200 ms, so it lands inside the
            // stall rather than before any data has come.
            if (c.abortFromWait && sinceData.isValid() && sinceData.elapsed() > 200)
                client.Abort();
        };
        try {
            client.Get("Big.bin", "C:\\Down\\Big.bin");
            ADD_FAILURE() << "the download must raise";
        } catch (const EFtpError &e) {
            EXPECT_EQ(e.Fault(), c.fault) << e.what();
            EXPECT_EQ(e.Message(), c.message);
        }
        ASSERT_TRUE(sinceData.isValid());
        // For the silent server, the 1000 ms time-out less 50 ms of slack; for the abort, any time
        // below 2000 ms.
        EXPECT_GE(sinceData.elapsed(), c.atLeastMs);
        EXPECT_LT(sinceData.elapsed(), c.lessThanMs);
        // Generous against a busy machine; the period itself is WaitCallbackPeriodMs.
        EXPECT_LT(longestGap, 4 * THttpsClient::WaitCallbackPeriodMs);
        EXPECT_TRUE(FServer->RequestLog().contains("1 STALL after 100000 bytes"));
        EXPECT_EQ(FilesIn(FDrive.Host("Down")), QStringList({"keep.txt"}));

        // Without this the previous case's OnWait could abort the next download.
        client.OnWait = nullptr;
        client.Get("Docs.zip", "C:\\Down\\Docs.zip");
        // The failed download dropped its connection, so this download had to make a second one.
        EXPECT_EQ(client.ConnectionsMade(), 2);
        // Down must hold only keep.txt when the next case checks it.
        QFile::remove(FDrive.Host("Down/Docs.zip"));
        FServer.reset();
    }
}
