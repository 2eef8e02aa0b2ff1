#pragma once
// One test server script (tools/<kind>/<kind>_server.py) run by /usr/bin/python3 as a child
// process: started until it prints "READY <port>", stopped with SIGTERM and then SIGKILL, its
// event log (--log) read back. The test server fixtures each run theirs through one of these.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace zvo::test {

struct TServerPauses {
    int StartMs = 15000;    // the longest a server may take to print its READY line
    int StopGraceMs = 3000; // how long SIGTERM, then SIGKILL, each get to end it
};

class TServerProcess {
public:
    // ownerName starts every error message ("FtpsTestServer: ...").
    explicit TServerProcess(QString ownerName, TServerPauses pauses = {});
    ~TServerProcess(); // stops the server
    TServerProcess(const TServerProcess &) = delete;
    TServerProcess &operator=(const TServerProcess &) = delete;

    // Runs the script with the arguments, plus --log and --exit-on-stdin-eof, and returns once
    // it listens. Throws std::runtime_error, with the server's error output, when it exits or
    // does not come up in time.
    void Start(const QString &script, const QStringList &arguments);
    // SIGTERM, then SIGKILL if it lingers. Safe to call twice.
    void Stop();
    bool IsRunning() const;
    // The port of its READY line; 0 when stopped.
    quint16 Port() const { return FPort; }
    // The lines the server wrote to its --log file so far.
    QStringList LogLines() const;

private:
    QString ErrorFile() const;
    QString LogFile() const;
    void WaitUntilReady();
    [[noreturn]] void Fail(const QString &what);

    QString FOwnerName;
    TServerPauses FPauses;
    QTemporaryDir FScratch; // the server's error output and event log
    std::unique_ptr<QProcess> FProcess;
    quint16 FPort = 0;
};

} // namespace zvo::test
