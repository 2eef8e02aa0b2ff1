#pragma once
// A real HTTPS server on 127.0.0.1 (tools/https/https_server.py), run as a child process for
// the length of a test. It serves a host folder read-only as static files, with a certificate
// made for the test by a test authority, and can be told to misbehave in the ways a web
// server or the link to it does.
#include "ServerProcess.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zvo::test {

struct THttpsServerOptions {
    // >= 0: a download of a file bigger than this gets this many bytes of its body, then the
    // connection closes (no TLS close_notify). Smaller files download normally.
    qint64 DropAfterBytes = -1;
    int DropTimes = 0;           // > 0: only the first DropTimes such downloads are dropped
    qint64 StallAfterBytes = -1; // >= 0: a download sends this many bytes, then nothing more,
                                 // on a connection it keeps open
    bool NoRange = false;        // Range and If-Range are ignored: every GET gets the whole file
    // Paths as the client names them, decoded ("/release/Docs.zip"), answered with a status.
    QList<QPair<QString, int>> Statuses;
    // The certificate comes from an authority CaFile() does not hold.
    bool UntrustedCertificate = false;
    // Comma-separated names (addresses or host names) the certificate is made for; empty:
    // "127.0.0.1,localhost".
    QString CertificateNames;
};

class THttpsTestServer {
public:
    explicit THttpsTestServer(QString rootHostPath, THttpsServerOptions options = {});
    ~THttpsTestServer(); // stops the server
    THttpsTestServer(const THttpsTestServer &) = delete;
    THttpsTestServer &operator=(const THttpsTestServer &) = delete;

    // Starts the server and returns once it listens. Throws std::runtime_error, with the
    // server's error output, when it does not come up in time.
    void Start();
    // SIGTERM, then SIGKILL if it lingers. Safe to call twice.
    void Stop();
    bool IsRunning() const;

    quint16 Port() const { return FProcess.Port(); }
    // "https://127.0.0.1:<port>" + serverPath.
    QString BaseUrl(const QString &serverPath = QStringLiteral("/")) const;
    // The test authority's certificate (PEM, host path) a client trusts to accept the servers
    // of this test process; there once a server has started.
    static QString CaFile();

    // What the server saw, one line per event: "<connection> CONNECT", "<connection> TLS
    // failed: <reason>", "<connection> <METHOD> <target as sent> <Range header or -> <status>",
    // "<connection> DROP after <n> bytes", "<connection> STALL after <n> bytes". Connections
    // count from 1; a request's line is there before its answer goes out.
    QStringList RequestLog() const;
    // Lines of RequestLog() whose second word is `word`: "CONNECT" counts connections, "GET"
    // requests.
    int LogCount(const QString &word) const;

private:
    QStringList Arguments() const;

    QString FRoot;
    THttpsServerOptions FOptions;
    TServerProcess FProcess;
};

} // namespace zvo::test
