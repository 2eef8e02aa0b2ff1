#include "HttpsTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace zvo::test {

namespace {

// The Debian interpreter: the one on PATH is another installation.
const char *const kPython = "/usr/bin/python3";
constexpr int kStartTimeoutMs = 15000;
constexpr int kStopGraceMs = 3000;

// The authorities live for the whole test process: the first server makes one, later ones
// reuse it and skip the openssl runs. The untrusted one is a second, separate authority.
QString certificateFolder(bool trusted)
{
    static QTemporaryDir trustedDir(QDir::tempPath() + QStringLiteral("/zvo-https-ca-XXXXXX"));
    static QTemporaryDir otherDir(QDir::tempPath() + QStringLiteral("/zvo-https-other-XXXXXX"));
    const QTemporaryDir &dir = trusted ? trustedDir : otherDir;
    return dir.isValid() ? dir.path() : QString();
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

THttpsTestServer::THttpsTestServer(QString rootHostPath, THttpsServerOptions options)
    : FRoot(std::move(rootHostPath)), FOptions(std::move(options))
{
}

THttpsTestServer::~THttpsTestServer()
{
    Stop();
}

bool THttpsTestServer::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

QString THttpsTestServer::BaseUrl(const QString &serverPath) const
{
    const QString path = serverPath.startsWith('/') ? serverPath : '/' + serverPath;
    return QStringLiteral("https://127.0.0.1:%1%2").arg(FPort).arg(path);
}

QString THttpsTestServer::CaFile()
{
    return certificateFolder(true) + QStringLiteral("/ca.pem");
}

QStringList THttpsTestServer::Arguments(const QString &logFile) const
{
    QStringList args{QStringLiteral(ZVO_HTTPS_SERVER_SCRIPT),
                     QStringLiteral("--root"), FRoot,
                     QStringLiteral("--log"), logFile,
                     QStringLiteral("--cert-dir"),
                     certificateFolder(!FOptions.UntrustedCertificate),
                     // Our end of its stdin closes when this process dies in any way, so a
                     // crashed test leaves no server behind.
                     QStringLiteral("--exit-on-stdin-eof")};
    if (!FOptions.CertificateNames.isEmpty())
        args << QStringLiteral("--cert-names") << FOptions.CertificateNames;
    if (FOptions.DropAfterBytes >= 0)
        args << QStringLiteral("--drop-after") << QString::number(FOptions.DropAfterBytes);
    if (FOptions.DropTimes > 0)
        args << QStringLiteral("--drop-times") << QString::number(FOptions.DropTimes);
    if (FOptions.StallAfterBytes >= 0)
        args << QStringLiteral("--stall-after") << QString::number(FOptions.StallAfterBytes);
    if (FOptions.NoRange)
        args << QStringLiteral("--no-range");
    for (const auto &status : FOptions.Statuses)
        args << QStringLiteral("--status")
             << QStringLiteral("%1=%2").arg(status.first).arg(status.second);
    return args;
}

void THttpsTestServer::Start()
{
    if (IsRunning())
        return;
    if (!FScratch.isValid() || certificateFolder(true).isEmpty()
        || certificateFolder(false).isEmpty())
        throw std::runtime_error("THttpsTestServer: no temporary folder for the server's files");
    if (!QFileInfo(FRoot).isDir())
        throw std::runtime_error(
            QStringLiteral("THttpsTestServer: root folder does not exist: %1").arg(FRoot)
                .toStdString());

    const QString errFile = FScratch.filePath(QStringLiteral("stderr.txt"));
    const QString logFile = FScratch.filePath(QStringLiteral("requests.log"));
    QFile::remove(errFile);
    QFile::remove(logFile);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings meant for another interpreter would break the Debian one.
    env.remove(QStringLiteral("PYTHONHOME"));
    env.remove(QStringLiteral("PYTHONPATH"));
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));

    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(env);
    FProcess->setProgram(QString::fromLatin1(kPython));
    FProcess->setArguments(Arguments(logFile));
    // Into a file, not a pipe: without an event loop nobody drains a pipe, and a full one
    // would block the server.
    FProcess->setStandardErrorFile(errFile);
    FProcess->start(QIODevice::ReadWrite);

    auto fail = [&](const QString &what) {
        Stop();
        QString message = QStringLiteral("THttpsTestServer: %1").arg(what);
        const QString err = readText(errFile);
        if (!err.isEmpty())
            message += QStringLiteral("\nserver error output:\n") + err;
        throw std::runtime_error(message.toStdString());
    };

    if (!FProcess->waitForStarted(kStartTimeoutMs))
        fail(QStringLiteral("cannot start %1: %2")
                 .arg(QString::fromLatin1(kPython), FProcess->errorString()));

    QDeadlineTimer deadline(kStartTimeoutMs);
    for (;;) {
        while (FProcess->canReadLine()) {
            const QByteArray line = FProcess->readLine().trimmed();
            if (!line.startsWith("READY "))
                continue;
            bool ok = false;
            const uint port = line.mid(6).toUInt(&ok);
            if (!ok || port == 0 || port > 65535)
                fail(QStringLiteral("bad ready line: %1").arg(QString::fromUtf8(line)));
            FPort = quint16(port);
            return;
        }
        if (FProcess->state() == QProcess::NotRunning)
            fail(QStringLiteral("server exited with code %1 before it was ready")
                     .arg(FProcess->exitCode()));
        if (deadline.hasExpired())
            fail(QStringLiteral("server not ready after %1 ms").arg(kStartTimeoutMs));
        FProcess->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void THttpsTestServer::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(kStopGraceMs)) {
            FProcess->kill();
            FProcess->waitForFinished(kStopGraceMs);
        }
    }
    FProcess.reset();
    FPort = 0;
}

QStringList THttpsTestServer::RequestLog() const
{
    QFile f(FScratch.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

int THttpsTestServer::LogCount(const QString &word) const
{
    int count = 0;
    for (const QString &line : RequestLog())
        if (line.section(' ', 1, 1) == word)
            ++count;
    return count;
}

} // namespace zvo::test
