// The HTTPS test server, checked with libcurl verifying its certificate as the download
// client does: files over one kept connection, byte ranges, the faults it can be told to make,
// and certificates a client accepts or refuses.
#include "FixtureDistribution.h"
#include "HttpsTestServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace zvo::test;

namespace {

// Serves as curl's callback for both bodies and headers. Returning the full size*count tells curl
// that every byte was taken; any other value would abort the transfer.
size_t appendTo(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, qsizetype(size * count));
    return size * count;
}

// One easy handle: like the download client, it keeps its connection between requests.
class Client {
public:
    explicit Client(const QString &caFile = THttpsTestServer::CaFile())
    {
        // The static runs curl_global_init once per process, before the first handle is made.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        EXPECT_TRUE(initialised);
        FHandle = curl_easy_init();
        FCaFile = QFile::encodeName(caFile);
        // An empty path leaves curl's default authorities in place, so the client trusts only the
        // system's certificates. The refusal case relies on this.
        if (!caFile.isEmpty())
            curl_easy_setopt(FHandle, CURLOPT_CAINFO, FCaFile.constData());
        // An empty proxy string turns off any proxy taken from the environment, so requests go
        // straight to 127.0.0.1.
        curl_easy_setopt(FHandle, CURLOPT_PROXY, "");
        curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(FHandle, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(FHandle, CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(FHandle, CURLOPT_WRITEDATA, &FBody);
        // Header lines of each answer, status line included, build up in FHeaders until the next
        // Get clears them.
        curl_easy_setopt(FHandle, CURLOPT_HEADERFUNCTION, appendTo);
        curl_easy_setopt(FHandle, CURLOPT_HEADERDATA, &FHeaders);
    }
    ~Client()
    {
        curl_easy_cleanup(FHandle);
        // The header list is freed after the handle, which may still point at it until cleanup.
        curl_slist_free_all(FList);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    CURL *Handle() const { return FHandle; }

    // GET (or HEAD) of a URL with extra request headers ("Range: bytes=0-9").
    CURLcode Get(const QString &url, const QList<QByteArray> &headers = {}, bool head = false)
    {
        // Clearing both buffers first makes Body() and Header() describe only the latest answer.
        FBody.clear();
        FHeaders.clear();
        // The old list is freed and rebuilt on every call. With no headers, FList stays null,
        // which clears custom headers from the kept handle.
        curl_slist_free_all(FList);
        FList = nullptr;
        for (const QByteArray &h : headers)
            FList = curl_slist_append(FList, h.constData());
        const QByteArray u = url.toUtf8();
        curl_easy_setopt(FHandle, CURLOPT_URL, u.constData());
        curl_easy_setopt(FHandle, CURLOPT_HTTPHEADER, FList);
        // The handle keeps its options between calls, so NOBODY is reset every time; otherwise a
        // GET after a HEAD would come back without a body.
        curl_easy_setopt(FHandle, CURLOPT_NOBODY, head ? 1L : 0L);
        return curl_easy_perform(FHandle);
    }
    long Status() const
    {
        long code = 0;
        curl_easy_getinfo(FHandle, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
    // The value of a header of the last answer, empty when it had none.
    QByteArray Header(const QByteArray &name) const
    {
        // Splitting on '\n' leaves a trailing '\r', which trimmed() removes. Status lines have no
        // colon and are skipped. Names match without regard to case, and the first match wins.
        for (const QByteArray &line : FHeaders.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    const QByteArray &Body() const { return FBody; }

private:
    CURL *FHandle = nullptr;
    curl_slist *FList = nullptr;
    QByteArray FCaFile, FBody, FHeaders;
};

QByteArray ReadHostFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

std::string Joined(const QStringList &lines)
{
    return lines.join('\n').toStdString();
}

// Dir is declared first, so it exists before Dist uses its path.
struct Served {
    QTemporaryDir Dir;
    FixtureDistribution Dist{Dir.path()};
};

} // namespace

TEST(HttpsTestServer, ServesFilesWholeOverOneKeptConnection)
{
    Served s;
    const QString list = s.Dist.addFile("/release/", "InstallList.ini", "[A]\r\nZipName=a.zip\r\n");
    const QString notes = s.Dist.addFile("/release/Café Notes/", "Résumé 1.txt", "names");
    // The size is 3 MiB plus 7, which is 3145735 bytes; the HEAD check below expects that
    // Content-Length.
    const QString big = s.Dist.addLargeFile("/release/", "Big.bin", 3 * 1024 * 1024 + 7);
    THttpsTestServer server(s.Dir.path());
    server.Start();
    Client client;

    // Names are percent-encoded UTF-8 as a client sends them. The log keeps the target in that
    // encoded form.
    const QList<QPair<QString, QString>> files{
        {"InstallList.ini", list}, {"Caf%C3%A9%20Notes/R%C3%A9sum%C3%A9%201.txt", notes},
        {"Big.bin", big}};
    for (const auto &file : files) {
        SCOPED_TRACE(file.first.toStdString());
        ASSERT_EQ(client.Get(server.BaseUrl("/release/") + file.first), CURLE_OK);
        EXPECT_EQ(client.Status(), 200);
        EXPECT_EQ(client.Body(), ReadHostFile(file.second));
        EXPECT_EQ(client.Header("Content-Length"), QByteArray::number(client.Body().size()));
    }
    ASSERT_EQ(client.Get(server.BaseUrl("/release/Big.bin"), {}, true), CURLE_OK);
    EXPECT_EQ(client.Header("Content-Length"), "3145735");
    EXPECT_TRUE(client.Header("ETag").startsWith('"')) << client.Header("ETag").constData();
    EXPECT_TRUE(client.Header("Last-Modified").endsWith(" GMT"));
    EXPECT_TRUE(client.Body().isEmpty());

    // What is no file is not found, and the connection stays.
    curl_easy_setopt(client.Handle(), CURLOPT_PATH_AS_IS, 1L);
    // PATH_AS_IS stops curl from removing "/../", so the server itself sees it. A folder, a
    // missing file and a dot-dot path all answer 404.
    for (const char *path : {"/release/", "/release/Missing.zip", "/release/../release/Big.bin"}) {
        EXPECT_EQ(client.Get(server.BaseUrl(path)), CURLE_OK) << path;
        EXPECT_EQ(client.Status(), 404) << path;
    }
    // This succeeds on the same connection after the 404s, which the CONNECT count of 1 confirms.
    ASSERT_EQ(client.Get(server.BaseUrl("/release/InstallList.ini")), CURLE_OK);
    EXPECT_EQ(client.Status(), 200);

    const QStringList log = server.RequestLog();
    EXPECT_EQ(server.LogCount("CONNECT"), 1) << Joined(log);
    EXPECT_TRUE(log.contains("1 GET /release/Caf%C3%A9%20Notes/R%C3%A9sum%C3%A9%201.txt - 200"))
        << Joined(log);
    EXPECT_TRUE(log.contains("1 HEAD /release/Big.bin - 200")) << Joined(log);
    EXPECT_TRUE(log.contains("1 GET /release/Missing.zip - 404")) << Joined(log);
}

TEST(HttpsTestServer, ByteRangesAndIfRange)
{
    // Stale sends a validator that matches neither the ETag nor the date, so the server must
    // answer with the whole file.
    enum class IfRange { None, ETag, Date, Stale };
    struct Case {
        const char *what;
        const char *range;
        IfRange ifRange;
        bool noRange;
        long status;
        qint64 first, length; // of the file, in the body
    };
    // Each case gives the slice of the 1000-byte file the body should hold. For example,
    // "bytes=-5" gives first 995, length 5, and Content-Range "bytes 995-999/1000".
    const Case cases[] = {
        {"from an offset", "bytes=100-", IfRange::None, false, 206, 100, 900},
        {"closed range", "bytes=10-19", IfRange::None, false, 206, 10, 10},
        {"last bytes", "bytes=-5", IfRange::None, false, 206, 995, 5},
        {"If-Range with the ETag", "bytes=100-", IfRange::ETag, false, 206, 100, 900},
        {"If-Range with the date", "bytes=100-", IfRange::Date, false, 206, 100, 900},
        {"If-Range of another version", "bytes=100-", IfRange::Stale, false, 200, 0, 1000},
        {"past the end", "bytes=1000-", IfRange::None, false, 416, 0, 0},
        {"server without ranges", "bytes=100-", IfRange::None, true, 200, 0, 1000},
    };
    Served s;
    s.Dist.addLargeFile("/release/", "r.bin", 1000);
    // This is the expected content, matching what addLargeFile wrote for "r.bin".
    const QByteArray file = FixtureDistribution::filler("r.bin", 0, 1000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        THttpsServerOptions options;
        options.NoRange = c.noRange;
        // A fresh server per case lets NoRange differ between cases and restarts the log's
        // connection count at 1.
        THttpsTestServer server(s.Dir.path(), options);
        server.Start();
        Client client;
        const QString url = server.BaseUrl("/release/r.bin");
        // A HEAD fetches the ETag and Last-Modified that the If-Range cases send back.
        ASSERT_EQ(client.Get(url, {}, true), CURLE_OK);
        const QByteArray validator = c.ifRange == IfRange::ETag   ? client.Header("ETag")
                                     : c.ifRange == IfRange::Date ? client.Header("Last-Modified")
                                                                  : QByteArray("\"stale\"");
        QList<QByteArray> headers{QByteArray("Range: ") + c.range};
        if (c.ifRange != IfRange::None)
            headers << "If-Range: " + validator;

        ASSERT_EQ(client.Get(url, headers), CURLE_OK);
        EXPECT_EQ(client.Status(), c.status);
        if (c.status == 416) {
            EXPECT_EQ(client.Header("Content-Range"), "bytes */1000");
        } else {
            EXPECT_EQ(client.Body(), file.mid(c.first, c.length));
        }
        if (c.status == 206) {
            EXPECT_EQ(client.Header("Content-Range"),
                      QStringLiteral("bytes %1-%2/1000").arg(c.first).arg(c.first + c.length - 1)
                          .toUtf8());
        }
        // The log line holds the Range header exactly as sent. For example, "1 GET /release/r.bin
        // bytes=100- 206".
        EXPECT_TRUE(server.RequestLog().contains(
            QStringLiteral("1 GET /release/r.bin %1 %2").arg(c.range).arg(c.status)))
            << Joined(server.RequestLog());
    }
}

TEST(HttpsTestServer, DropAfterCutsOnlyTheFirstBiggerDownloads)
{
    Served s;
    s.Dist.addFile("/release/", "small.txt", "small");
    s.Dist.addLargeFile("/release/", "Big.bin", 1000000);
    THttpsServerOptions options;
    options.DropAfterBytes = 100000;
    // Big.bin (1000000 bytes) is above the 100000 limit and small.txt is not. With DropTimes 1,
    // only the first Big.bin download is cut.
    options.DropTimes = 1;
    THttpsTestServer server(s.Dir.path(), options);
    server.Start();
    Client client;

    ASSERT_EQ(client.Get(server.BaseUrl("/release/small.txt")), CURLE_OK) << "small files pass";
    // The connection closes without close_notify, so curl reports an error, yet exactly the first
    // 100000 bytes arrived.
    EXPECT_NE(client.Get(server.BaseUrl("/release/Big.bin")), CURLE_OK);
    EXPECT_EQ(client.Body(), FixtureDistribution::filler("Big.bin", 0, 100000));
    ASSERT_EQ(client.Get(server.BaseUrl("/release/Big.bin")), CURLE_OK) << "dropped once only";
    EXPECT_EQ(client.Body(), FixtureDistribution::filler("Big.bin", 0, 1000000));

    const QStringList log = server.RequestLog();
    // The dropped GET is logged as 200 because the status went out before the body was cut. The
    // retry needs a new connection, numbered 2.
    EXPECT_EQ(log, QStringList({"1 CONNECT", "1 GET /release/small.txt - 200",
                                "1 GET /release/Big.bin - 200", "1 DROP after 100000 bytes",
                                "2 CONNECT", "2 GET /release/Big.bin - 200"}));
}

TEST(HttpsTestServer, StallAfterGoesSilentMidFile)
{
    Served s;
    s.Dist.addLargeFile("/release/", "Big.bin", 300000);
    THttpsServerOptions options;
    options.StallAfterBytes = 100000;
    THttpsTestServer server(s.Dir.path(), options);
    server.Start();
    Client client;
    // This is set after the 30-second timeout, so the 1500 ms limit applies and the stalled
    // transfer ends quickly.
    curl_easy_setopt(client.Handle(), CURLOPT_TIMEOUT_MS, 1500L);
    EXPECT_EQ(client.Get(server.BaseUrl("/release/Big.bin")), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(client.Body(), FixtureDistribution::filler("Big.bin", 0, 100000));
    EXPECT_TRUE(server.RequestLog().contains("1 STALL after 100000 bytes"))
        << Joined(server.RequestLog());
}

TEST(HttpsTestServer, StatusesForChosenPathsKeepTheConnection)
{
    Served s;
    s.Dist.addFile("/release/", "Forbidden.zip", "never sent");
    s.Dist.addFile("/release/", "Fine.zip", "sent");
    THttpsServerOptions options;
    // Paths are given decoded, so "Broken zip" matches a request for "Broken%20zip". Broken zip
    // and Busy.zip do not exist on disk, yet they still get their statuses.
    options.Statuses = {{"/release/Forbidden.zip", 403}, {"/release/Broken zip", 500},
                        {"/release/Busy.zip", 503}};
    THttpsTestServer server(s.Dir.path(), options);
    server.Start();
    Client client;
    const QList<QPair<const char *, long>> cases{{"Forbidden.zip", 403},
                                                 {"Broken%20zip", 500},
                                                 {"Busy.zip", 503},
                                                 {"Fine.zip", 200}};
    for (const auto &c : cases) {
        ASSERT_EQ(client.Get(server.BaseUrl("/release/") + c.first), CURLE_OK) << c.first;
        EXPECT_EQ(client.Status(), c.second) << c.first;
        // Forbidden.zip's content must never reach the client, even though the file exists.
        EXPECT_NE(client.Body(), "never sent");
    }
    // The last case, Fine.zip, left its body in the client.
    EXPECT_EQ(client.Body(), "sent");
    // All four answers, errors included, came over one connection.
    EXPECT_EQ(server.LogCount("CONNECT"), 1) << Joined(server.RequestLog());
}

// The client that trusts the test authority accepts the server under the names its
// certificate carries, and nothing else.
TEST(HttpsTestServer, CertificatesAClientAcceptsOrRefuses)
{
    struct Case {
        const char *what;
        bool untrusted;
        const char *names;
        const char *host;
        bool trustTestAuthority;
        CURLcode expected;
    };
    const Case cases[] = {
        {"the address", false, "", "127.0.0.1", true, CURLE_OK},
        {"the host name", false, "", "localhost", true, CURLE_OK},
        {"the system's authorities only", false, "", "127.0.0.1", false,
         CURLE_PEER_FAILED_VERIFICATION},
        {"another authority", true, "", "127.0.0.1", true, CURLE_PEER_FAILED_VERIFICATION},
        {"another name", false, "other.example", "127.0.0.1", true,
         CURLE_PEER_FAILED_VERIFICATION},
    };
    Served s;
    s.Dist.addFile("/release/", "a.txt", "a");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        THttpsServerOptions options;
        options.UntrustedCertificate = c.untrusted;
        options.CertificateNames = c.names;
        THttpsTestServer server(s.Dir.path(), options);
        server.Start();
        // An empty CA path leaves only the system's authorities, which do not include the test
        // authority.
        Client client(c.trustTestAuthority ? THttpsTestServer::CaFile() : QString());
        const QString url = QStringLiteral("https://%1:%2/release/a.txt").arg(c.host).arg(server.Port());
        const CURLcode code = client.Get(url);
        EXPECT_EQ(code, c.expected) << curl_easy_strerror(code);
        // When verification fails the handshake never completes, so the server logs no GET.
        if (c.expected == CURLE_OK)
            EXPECT_EQ(client.Body(), "a");
        else
            EXPECT_EQ(server.LogCount("GET"), 0) << Joined(server.RequestLog());
    }
}
