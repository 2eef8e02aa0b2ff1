// The test FTPS server and the fixture builder, checked with libcurl configured the way the
// download client is: explicit TLS on the control connection, clear data, no verification.
#include "FixtureDistribution.h"
#include "FtpsTestServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

namespace {

// libcurl write callback: it appends each chunk to the QByteArray given as CURLOPT_WRITEDATA and
// returns the full count, so curl never sees a short write.
size_t appendTo(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, qsizetype(size * count));
    return size * count;
}

// One easy handle: like the client, it keeps its control connection between transfers.
class Client {
public:
    explicit Client(const FtpsTestServer &server) : m_server(server)
    {
        // The static's initialiser runs curl_global_init once for every Client in the process.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        EXPECT_TRUE(initialised);
        m_handle = curl_easy_init();
        setUser(server.user(), server.password());
        // TLS is negotiated with AUTH TLS and used for the control connection only. The
        // certificate and host name are not checked.
        curl_easy_setopt(m_handle, CURLOPT_USE_SSL, long(CURLUSESSL_CONTROL));
        curl_easy_setopt(m_handle, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 0L);
        // NOSIGNAL keeps curl from using signals for its time-outs. The 30 s overall limit ends a
        // transfer that would otherwise hang.
        curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_handle, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &m_body);
    }
    ~Client() { curl_easy_cleanup(m_handle); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    CURL *handle() const { return m_handle; }
    // The UTF-8 bytes are kept in members, so the buffers handed to curl stay alive with the
    // Client.
    void setUser(const QString &user, const QString &password)
    {
        m_user = user.toUtf8();
        m_password = password.toUtf8();
        curl_easy_setopt(m_handle, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(m_handle, CURLOPT_PASSWORD, m_password.constData());
    }

    // Fetches a server path (a file, or a folder's LIST when it ends in "/"); `request`
    // replaces LIST, e.g. "MLSD".
    CURLcode get(const QString &serverPath, const char *request = nullptr)
    {
        // The body is cleared before each transfer, so body() holds only the last one, including a
        // partial body when it failed.
        m_body.clear();
        const QByteArray url = m_server.url(serverPath).toUtf8();
        curl_easy_setopt(m_handle, CURLOPT_URL, url.constData());
        // NOBODY is reset because connect() sets it. A null request restores curl's default
        // command.
        curl_easy_setopt(m_handle, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_handle, CURLOPT_CUSTOMREQUEST, request);
        return curl_easy_perform(m_handle);
    }
    // Connects, logs in and changes to the folder without a data connection.
    CURLcode connect(const QString &serverPath)
    {
        const QByteArray url = m_server.url(serverPath).toUtf8();
        curl_easy_setopt(m_handle, CURLOPT_URL, url.constData());
        // With NOBODY set, curl logs in and changes folder but opens no data connection.
        curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
        return curl_easy_perform(m_handle);
    }
    const QByteArray &body() const { return m_body; }
    QStringList lines() const
    {
        // CR LF and LF both end a line, and empty lines are dropped.
        return QString::fromUtf8(m_body).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }

private:
    const FtpsTestServer &m_server;
    CURL *m_handle = nullptr;
    QByteArray m_user, m_password, m_body;
};

QByteArray readHostFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// dir is declared before dist, so the folder exists before the builder creates its root inside it;
// both go when the Served does.
struct Served {
    QTemporaryDir dir;
    FixtureDistribution dist{dir.path()};
};

} // namespace

// The three files are fetched on one handle, and all must arrive byte for byte over a single
// control connection with a single login.
TEST(FtpsTestServer, ServesFilesByteIdenticalOverOneSecuredControlConnection)
{
    Served s;
    s.dist.addSection("Docs", {{"Category", "Docs"}, {"ZipName", "Docs.zip"}});
    const QString list = s.dist.writeInstallList();
    const QString zip = s.dist.addPackage(
        {"Docs.zip", "/ZVODL/Docs/", {{"readme.txt", "read me"}, FixtureEntry::filled("a.bin", 70000)}});
    const QString big = s.dist.addLargeFile("/STARCATS/UCAC4/", "z001.zip", 3 * 1024 * 1024 + 7);

    FtpsTestServer server(s.dir.path());
    server.start();
    Client client(server);
    const QList<QPair<QString, QString>> files{{"/ZVODL/InstallList.ini", list},
                                               {"/ZVODL/Docs/Docs.zip", zip},
                                               {"/STARCATS/UCAC4/z001.zip", big}};
    for (const auto &file : files) {
        ASSERT_EQ(client.get(file.first), CURLE_OK) << file.first.toStdString();
        EXPECT_EQ(client.body(), readHostFile(file.second)) << file.first.toStdString();
    }

    EXPECT_EQ(server.commandCount("CONNECT"), 1);
    EXPECT_EQ(server.commandCount("PASS"), 1);
    const QStringList log = server.commandLog();
    const auto at = [&](const QString &line) { return log.indexOf(line); };
    // AUTH TLS must come before USER, so the account never travels in clear.
    ASSERT_GE(at("1 AUTH TLS"), 0) << log.join('\n').toStdString();
    EXPECT_LT(at("1 AUTH TLS"), at("1 USER zvodl@zvofamily.example"));
    EXPECT_GE(at("1 PASS ******"), 0) << "the password must not reach the log";
    // PROT C means the data connections stay unencrypted.
    EXPECT_GE(at("1 PROT C"), 0);
}

TEST(FtpsTestServer, LoginOutcomes)
{
    struct Case {
        const char *what;
        std::function<void(FtpsServerOptions &)> server;
        std::function<void(Client &)> client;
        CURLcode expected;
    };
    // Each case starts a fresh server with changed options and a client with changed settings,
    // then expects one result from downloading the install list.
    const Case cases[] = {
        {"default account", [](FtpsServerOptions &) {}, [](Client &) {}, CURLE_OK},
        {"TLS 1.0 only", [](FtpsServerOptions &) {},
         [](Client &c) {
             // Limits the client to TLS 1.0 and lowers the cipher security level so the old
             // protocol can be negotiated; the server must still accept the login.
             curl_easy_setopt(c.handle(), CURLOPT_SSLVERSION,
                              long(CURL_SSLVERSION_TLSv1_0 | CURL_SSLVERSION_MAX_TLSv1_0));
             curl_easy_setopt(c.handle(), CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0");
         },
         CURLE_OK},
        {"refused login", [](FtpsServerOptions &o) { o.refuseLogin = true; }, [](Client &) {},
         CURLE_LOGIN_DENIED},
        {"wrong password", [](FtpsServerOptions &) {},
         [](Client &c) { c.setUser("zvodl@zvofamily.example", "V12dlSecret?"); },
         CURLE_LOGIN_DENIED},
        {"login without TLS", [](FtpsServerOptions &) {},
         [](Client &c) { curl_easy_setopt(c.handle(), CURLOPT_USE_SSL, long(CURLUSESSL_NONE)); },
         CURLE_LOGIN_DENIED},
    };
    Served s;
    s.dist.writeRawInstallList("[A]\r\nZipName=a.zip\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FtpsServerOptions options;
        c.server(options);
        FtpsTestServer server(s.dir.path(), options);
        server.start();
        Client client(server);
        c.client(client);
        const CURLcode code = client.get("/ZVODL/InstallList.ini");
        EXPECT_EQ(code, c.expected) << curl_easy_strerror(code);
        // Only a successful login is checked for the list's exact bytes.
        if (c.expected == CURLE_OK) {
            EXPECT_EQ(client.body(), QByteArray("[A]\r\nZipName=a.zip\r\n"));
        }
    }
}

TEST(FtpsTestServer, DropAfterCutsBiggerDownloadsAndKillsTheConnection)
{
    Served s;
    s.dist.writeRawInstallList("[A]\r\n");
    s.dist.addLargeFile("/ZVODL/Sarvel/", "Sarvel.zip", 1000000);
    FtpsServerOptions options;
    // Files bigger than 100000 bytes are cut, so the 1000000-byte package is dropped while the
    // short list passes.
    options.dropAfterBytes = 100000;
    FtpsTestServer server(s.dir.path(), options);
    server.start();
    Client client(server);

    ASSERT_EQ(client.get("/ZVODL/InstallList.ini"), CURLE_OK) << "small files pass";
    const CURLcode code = client.get("/ZVODL/Sarvel/Sarvel.zip");
    EXPECT_NE(code, CURLE_OK);
    // Exactly the first 100000 bytes of the file's filler stream reached the client before the
    // cut.
    EXPECT_EQ(client.body(), FixtureDistribution::filler("Sarvel.zip", 0, 100000));

    const QStringList log = server.commandLog();
    const qsizetype drop = log.indexOf("1 DROP after 100000 bytes");
    ASSERT_GE(drop, 0) << log.join('\n').toStdString();
    // CLOSE of the same connection follows DROP directly in the log.
    EXPECT_EQ(log.value(drop + 1), "1 CLOSE") << "the server ends the control connection";
    // The next transfer needs a new connection.
    EXPECT_EQ(client.get("/ZVODL/InstallList.ini"), CURLE_OK);
    // The same handle had to reconnect after the drop, so the server saw two CONNECT events.
    EXPECT_EQ(server.commandCount("CONNECT"), 2);
}

TEST(FtpsTestServer, ListingsMlsdOrLegacyListStyles)
{
    Served s;
    QFile file(s.dist.addFile("/ZVODL/Docs/", "file.zip", QByteArray(1234, 'x')));
    s.dist.addFolder("/ZVODL/Docs/Sub Dir");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A fixed UTC time gives the listings known dates. 12 Nov 2009 13:02 appears as "Nov 12  2009"
    // in Unix style and as "11-12-09  01:02PM" or "11-12-2009  01:02PM" in the DOS styles.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2009, 11, 12), QTime(13, 2), Qt::UTC),
                                 QFileDevice::FileModificationTime));
    file.close();

    using Style = FtpsServerOptions::ListStyle;
    struct Case {
        const char *what;
        Style style;
        bool noMlsd;
        const char *fileLine; // regular expressions, whole lines
        const char *dirLine;
    };
    const Case cases[] = {
        {"unix", Style::Unix, false, R"(^-r\S+ +\d+ \S+ +\S+ +1234 Nov 12  2009 file\.zip$)",
         R"(^dr\S+ .* Sub Dir$)"},
        {"dos", Style::Dos, true, R"(^11-12-09  01:02PM {17}1234 file\.zip$)",
         R"(^\d\d-\d\d-\d\d  \d\d:\d\d[AP]M       <DIR>          Sub Dir$)"},
        {"dos4", Style::Dos4, true, R"(^11-12-2009  01:02PM {17}1234 file\.zip$)",
         R"(^\d\d-\d\d-\d{4}  \d\d:\d\d[AP]M       <DIR>          Sub Dir$)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FtpsServerOptions options;
        options.listStyle = c.style;
        options.noMlsd = c.noMlsd;
        FtpsTestServer server(s.dir.path(), options);
        server.start();
        Client client(server);

        // With noMlsd set, MLSD must fail. Otherwise the file's facts must show type=file and
        // size=1234, in either order.
        const CURLcode mlsd = client.get("/ZVODL/Docs/", "MLSD");
        if (c.noMlsd) {
            EXPECT_NE(mlsd, CURLE_OK);
        } else {
            ASSERT_EQ(mlsd, CURLE_OK);
            EXPECT_TRUE(client.lines().contains(QRegularExpression(
                "^type=file;.*size=1234;.* file\\.zip$|^.*;size=1234;.*type=file;.* file\\.zip$")))
                << client.body().toStdString();
        }

        ASSERT_EQ(client.get("/ZVODL/Docs/"), CURLE_OK);
        const QStringList lines = client.lines();
        // Exactly two lines are expected, one for the file and one for the folder, so no lines for
        // '.' or '..'.
        EXPECT_EQ(lines.size(), 2) << client.body().toStdString();
        EXPECT_TRUE(lines.contains(QRegularExpression(c.fileLine))) << client.body().toStdString();
        EXPECT_TRUE(lines.contains(QRegularExpression(c.dirLine))) << client.body().toStdString();
    }
}

TEST(FtpsTestServer, SlowRepliesAndStallingData)
{
    struct Case {
        const char *what;
        int replyMs;
        int dataMs;
        long responseTimeout; // s, CURLOPT_SERVER_RESPONSE_TIMEOUT
        long lowSpeedTime;    // s below 1 byte/s; 0: no check
        CURLcode expected;
        qint64 atLeastMs;
    };
    // Slow replies must add their 100 ms delays up to at least 800 ms yet succeed. A 2 s reply
    // must trip the 1 s response limit. A 5 s pause before data must trip the 1 s low-speed check.
    const Case cases[] = {
        {"slow replies within the client's patience", 100, 0, 5, 0, CURLE_OK, 100 * 8},
        {"reply later than the client waits", 2000, 0, 1, 0, CURLE_OPERATION_TIMEDOUT, 900},
        {"stalled download", 0, 5000, 5, 1, CURLE_OPERATION_TIMEDOUT, 900},
    };
    Served s;
    s.dist.addLargeFile("/STARCATS/APASS/", "apass.dat", 200000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FtpsServerOptions options;
        options.slowReplyMs = c.replyMs;
        options.slowDataMs = c.dataMs;
        FtpsTestServer server(s.dir.path(), options);
        server.start();
        Client client(server);
        curl_easy_setopt(client.handle(), CURLOPT_SERVER_RESPONSE_TIMEOUT, c.responseTimeout);
        // A limit of 1 byte/s for LOW_SPEED_TIME seconds ends a transfer that stalls that long; a
        // time of 0 turns the check off.
        curl_easy_setopt(client.handle(), CURLOPT_LOW_SPEED_LIMIT, c.lowSpeedTime ? 1L : 0L);
        curl_easy_setopt(client.handle(), CURLOPT_LOW_SPEED_TIME, c.lowSpeedTime);
        QElapsedTimer clock;
        clock.start();
        const CURLcode code = client.get("/STARCATS/APASS/apass.dat");
        EXPECT_EQ(code, c.expected) << curl_easy_strerror(code);
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        // Each case must end within 4 s, below both the 5 s data pause and the 30 s overall limit.
        EXPECT_LT(clock.elapsed(), 4000) << "the fault, not a general hang, ended it";
    }
}

TEST(FtpsTestServer, IdleTimeoutClosesTheControlConnection)
{
    Served s;
    s.dist.addFolder("/ZVODL/");
    FtpsServerOptions options;
    options.idleTimeoutSeconds = 0.5;
    FtpsTestServer server(s.dir.path(), options);
    server.start();
    Client client(server);
    ASSERT_EQ(client.connect("/ZVODL/"), CURLE_OK);
    // Right after login the connection is still open; the server must then close it for being idle
    // within waitForLogLine's 5 s.
    EXPECT_FALSE(server.commandLog().contains("1 CLOSE"));
    EXPECT_TRUE(server.waitForLogLine("1 CLOSE")) << server.commandLog().join('\n').toStdString();
}

// A burst, then silence on an open data connection.
TEST(FtpsTestServer, StallAfterGoesSilentMidFile)
{
    Served s;
    s.dist.addLargeFile("/STARCATS/APASS/", "apass.dat", 300000);
    FtpsServerOptions options;
    options.stallAfterBytes = 100000;
    FtpsTestServer server(s.dir.path(), options);
    server.start();
    Client client(server);
    // The 1500 ms overall limit ends the silent transfer, and the bytes received are exactly the
    // first 100000 of the stream.
    curl_easy_setopt(client.handle(), CURLOPT_TIMEOUT_MS, 1500L);
    EXPECT_EQ(client.get("/STARCATS/APASS/apass.dat"), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(client.body(), FixtureDistribution::filler("apass.dat", 0, 100000));
    EXPECT_TRUE(server.commandLog().contains("1 STALL after 100000 bytes"))
        << server.commandLog().join('\n').toStdString();
}

// A server on Windows: names travel in its code page, both ways. Links are served as what
// they point to and listed as links.
TEST(FtpsTestServer, NamesInACodePageAndLinks)
{
    Served s;
    // The names are stored on disk in UTF-8; with cp1252 the listing must carry é as the single
    // byte 0xE9.
    s.dist.addFile("/ZVODL/Café/", "Résumé.txt", "in a code page");
    // The link target is relative, so Latest points at the Café folder beside it.
    s.dist.addSymlink("/ZVODL/", "Latest", "Café");
    FtpsServerOptions options;
    options.nameEncoding = "cp1252";
    FtpsTestServer server(s.dir.path(), options);
    server.start();
    Client client(server);

    ASSERT_EQ(client.get("/ZVODL/"), CURLE_OK);
    EXPECT_TRUE(client.body().contains(" Caf\xe9")) << client.body().toStdString();
    EXPECT_TRUE(client.body().contains("Latest -> Caf\xe9")) << client.body().toStdString();
    // A Unix-style link line starts with 'l', either at the start of the body or after a newline.
    EXPECT_TRUE(client.body().startsWith('l') || client.body().contains("\nl"));
    ASSERT_EQ(client.get("/ZVODL/", "MLSD"), CURLE_OK);
    EXPECT_TRUE(client.body().contains("type=dir;") && client.body().contains(" Caf\xe9"))
        << client.body().toStdString();
    // %E9 in the URL is é's byte in cp1252. The file must be served both through the real folder
    // and through the link.
    for (const char *path : {"/ZVODL/Caf%E9/R%E9sum%E9.txt", "/ZVODL/Latest/R%E9sum%E9.txt"}) {
        ASSERT_EQ(client.get(path), CURLE_OK) << path;
        EXPECT_EQ(client.body(), "in a code page") << path;
    }
    // The log shows the name decoded back from the code page.
    EXPECT_TRUE(server.commandLog().contains("1 RETR Résumé.txt"))
        << server.commandLog().join('\n').toStdString();
}

TEST(FixtureDistribution, WritesTheListAsWindowsTextAndPackagesAsGiven)
{
    Served s;
    // In the expected bytes, é is 0xE9, € is 0x80 and Ü is 0xDC, while keys and values such as
    // "12,5" are written unchanged.
    s.dist.addSection("Café €", {{"DestPath", "Docs\\Übersicht"}, {"SizeMB", "12,5"}});
    s.dist.addSection("Second", {{"Install", ""}});
    EXPECT_EQ(readHostFile(s.dist.writeInstallList()),
              QByteArray("[Caf\xE9 \x80]\r\nDestPath=Docs\\\xDC" "bersicht\r\nSizeMB=12,5\r\n\r\n"
                         "[Second]\r\nInstall=\r\n\r\n"));
    EXPECT_EQ(s.dist.hostPathOf("/ZVODL/", "InstallList.ini"),
              s.dir.path() + "/ZVODL/InstallList.ini");

    const qint64 fill = 300001;
    // Names that step out of the folder or carry a drive are stored as given. The 300001-byte
    // filled entry ends one byte into its last 8-byte block.
    const QString zipPath = s.dist.addPackage(
        {"Evil.zip", "/ZVODL/Evil/",
         {{"../escape.txt", "out"}, {"sub/", {}}, {"sub/a.txt", "a"}, {"C:/x.txt", ""},
          FixtureEntry::filled("big.bin", fill)}});
    EXPECT_EQ(zipPath, s.dir.path() + "/ZVODL/Evil/Evil.zip");

    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening it.
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(za, nullptr) << error;
    const QList<QPair<QString, QByteArray>> expected{
        {"../escape.txt", "out"}, {"sub/", {}}, {"sub/a.txt", "a"}, {"C:/x.txt", {}},
        {"big.bin", FixtureDistribution::filler("big.bin", 0, fill)}};
    // The archive keeps the given entries in the given order; for each one, zip_fclose returning 0
    // means its CRC matched.
    ASSERT_EQ(zip_get_num_entries(za, 0), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(zip_get_name(za, i, 0)), expected[i].first);
        zip_file_t *f = zip_fopen_index(za, i, 0);
        ASSERT_NE(f, nullptr);
        QByteArray content, chunk(65536, Qt::Uninitialized);
        zip_int64_t n;
        while ((n = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()))) > 0)
            content.append(chunk.constData(), qsizetype(n));
        // A final n of 0 means the entry was read to its end rather than stopped by an error.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(zip_fclose(f), 0) << "CRC of " << expected[i].first.toStdString();
        EXPECT_EQ(content, expected[i].second) << expected[i].first.toStdString();
    }
    zip_close(za);

    // A large file is the same stream as a filled entry of that name, and any range of the
    // stream can be recomputed on its own.
    const QByteArray large = readHostFile(s.dist.addLargeFile("/STARCATS/CMC15", "big.bin", fill));
    EXPECT_EQ(large, FixtureDistribution::filler("big.bin", 0, fill));
    // A slice from offset 99997, which starts 5 bytes into a block, must equal the same slice of
    // the whole stream.
    EXPECT_EQ(large.mid(99997, 20), FixtureDistribution::filler("big.bin", 99997, 20));
    // Different keys must give different streams.
    EXPECT_NE(FixtureDistribution::filler("a", 0, 64), FixtureDistribution::filler("b", 0, 64));
}
