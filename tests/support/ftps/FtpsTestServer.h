#pragma once
// A real FTPS server (explicit TLS on the control connection, clear data connections) on
// 127.0.0.1, run as a child process for the length of a test. It serves a host folder
// read-only to one account and can be told to misbehave in the ways a download server does.
#include "ServerProcess.h"

#include <QString>
#include <QStringList>

struct FtpsServerOptions {
    enum class ListStyle {
        Unix, // "ls -l" lines
        Dos,  // IIS lines: "12-11-26  01:02PM       <DIR>          Name"
        Dos4, // the same with 4-digit years: "12-11-2026  01:02PM ..."
    };

    // The download client's compiled-in account.
    QString user = QStringLiteral("zvodl@zvofamily.example");
    QString password = QStringLiteral("V12dlSecret!");

    // >= 0: a download of a file bigger than this gets exactly this many bytes, then the data
    // connection closes and the control connection is reset, with no reply. Smaller files
    // download normally.
    qint64 dropAfterBytes = -1;
    int dropTimes = 0;              // > 0: only the first dropTimes such downloads are dropped
    bool noRest = false;            // REST is unknown: a download cannot be resumed
    bool refuseLogin = false;       // every login is answered with 530
    int slowReplyMs = 0;            // the greeting and every command reply come this late
                                    // (not the 226 that ends a transfer)
    int slowDataMs = 0;             // a download pauses this long before each 64 KiB chunk
    qint64 stallAfterBytes = -1;    // >= 0: a download sends this many bytes, then nothing
                                    // more, on a data connection it keeps open
    int trickleMs = 0;              // > 0: every transfer, downloads and listings, sends one
                                    // byte, then pauses this long
    double idleTimeoutSeconds = 0;  // > 0: the server closes an idle control connection
    bool noMlsd = false;            // MLSD and MLST are unknown: clients must use LIST
    ListStyle listStyle = ListStyle::Unix;
    // Names in commands, replies and listings travel in this code page ("cp1252" as a
    // Windows server sends them); the names on disk stay UTF-8. Empty: UTF-8.
    QString nameEncoding;
    // A far link. > 0: every command is answered this long after it was sent; a new
    // connection costs one round trip more (the greeting and the first data byte come two
    // round trips after the connect), the TLS handshake two.
    int rttMs = 0;
    // > 0: the data of all data connections (downloads and listings) shares this pace, as a
    // link's bandwidth is shared.
    qint64 rateBytesPerSecond = 0;
};

class FtpsTestServer {
public:
    explicit FtpsTestServer(QString rootHostPath, FtpsServerOptions options = {});
    ~FtpsTestServer(); // stops the server
    FtpsTestServer(const FtpsTestServer &) = delete;
    FtpsTestServer &operator=(const FtpsTestServer &) = delete;

    // Starts the server and returns once it listens. Throws std::runtime_error, with the
    // server's error output, when it does not come up in time.
    void start();
    // SIGTERM, then SIGKILL if it lingers. Safe to call twice.
    void stop();
    bool isRunning() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_process.Port(); }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    // "ftp://127.0.0.1:<port>" + serverPath ("/ZVODL/" unless told otherwise).
    QString url(const QString &serverPath = QStringLiteral("/ZVODL/")) const;

    // What the server saw, one line per event: "<connection> CONNECT", "<connection> <command
    // line>" (the password masked), "<connection> DROP after <n> bytes", "<connection> SENT <n>
    // bytes" (at the end of every download's data connection), "<connection> CLOSE".
    // Connections count from 1. A command is logged before it is answered, so once a client
    // has its reply the line is there; CLOSE of a connection the client ended may come later.
    QStringList commandLog() const;
    // Lines of commandLog() whose event or command word is `word` (case-insensitive):
    // commandCount("PASS") counts logins, commandCount("CONNECT") control connections.
    int commandCount(const QString &word) const;
    // Waits until commandLog() holds `line` (e.g. "1 CLOSE"); false when it does not come
    // within timeoutMs.
    bool waitForLogLine(const QString &line, int timeoutMs = 5000) const;

private:
    QStringList arguments() const;

    QString m_root;
    FtpsServerOptions m_options;
    zvo::test::TServerProcess m_process;
};
