/*
 * Runs the HTTPS test server as a child process and builds its command line from the options. The
 * constructor only stores the root and options. Start checks that both certificate folders exist
 * and the root is a folder, then launches the script. Stop and the destructor end the process.
 * Both certificate folders are function-local statics shared by every server in the process, so
 * CaFile() names the same authority for all of them. RequestLog and LogCount read the lines the
 * process captured.
 */
#include "HttpsTestServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace zvo::test {

namespace {

// The authorities live for the whole test process: the first server makes one, later ones
// reuse it and skip the openssl runs. The untrusted one is a second, separate authority.
QString certificateFolder(bool trusted)
{
    static QTemporaryDir trustedDir(QDir::tempPath() + QStringLiteral("/zvo-https-ca-XXXXXX"));
    static QTemporaryDir otherDir(QDir::tempPath() + QStringLiteral("/zvo-https-other-XXXXXX"));
    // The first call builds both statics, whichever one is asked for. Each folder is removed when
    // the statics are destroyed at process exit.
    const QTemporaryDir &dir = trusted ? trustedDir : otherDir;
    // An empty string means the folder could not be made; Start refuses to launch in that case.
    return dir.isValid() ? dir.path() : QString();
}

} // namespace

THttpsTestServer::THttpsTestServer(QString rootHostPath, THttpsServerOptions options)
    : FRoot(std::move(rootHostPath)), FOptions(std::move(options)),
      FProcess(QStringLiteral("THttpsTestServer"))
{
}

THttpsTestServer::~THttpsTestServer()
{
    Stop();
}

bool THttpsTestServer::IsRunning() const
{
    return FProcess.IsRunning();
}

QString THttpsTestServer::BaseUrl(const QString &serverPath) const
{
    const QString path = serverPath.startsWith('/') ? serverPath : '/' + serverPath;
    return QStringLiteral("https://127.0.0.1:%1%2").arg(Port()).arg(path);
}

QString THttpsTestServer::CaFile()
{
    return certificateFolder(true) + QStringLiteral("/ca.pem");
}

QStringList THttpsTestServer::Arguments() const
{
    // UntrustedCertificate points the server at the second folder, whose authority CaFile() does
    // not hold.
    QStringList args{QStringLiteral("--root"), FRoot,
                     QStringLiteral("--cert-dir"),
                     certificateFolder(!FOptions.UntrustedCertificate)};
    if (!FOptions.CertificateNames.isEmpty())
        args << QStringLiteral("--cert-names") << FOptions.CertificateNames;
    // Zero is passed on as a real limit; only negative values leave the flag out.
    if (FOptions.DropAfterBytes >= 0)
        args << QStringLiteral("--drop-after") << QString::number(FOptions.DropAfterBytes);
    if (FOptions.DropTimes > 0)
        args << QStringLiteral("--drop-times") << QString::number(FOptions.DropTimes);
    if (FOptions.StallAfterBytes >= 0)
        args << QStringLiteral("--stall-after") << QString::number(FOptions.StallAfterBytes);
    if (FOptions.NoRange)
        args << QStringLiteral("--no-range");
    // Each pair becomes its own flag. For example, {"/release/Busy.zip", 503} gives "--status
    // /release/Busy.zip=503".
    for (const auto &status : FOptions.Statuses)
        args << QStringLiteral("--status")
             << QStringLiteral("%1=%2").arg(status.first).arg(status.second);
    return args;
}

void THttpsTestServer::Start()
{
    if (IsRunning())
        return;
    if (certificateFolder(true).isEmpty() || certificateFolder(false).isEmpty())
        throw std::runtime_error("THttpsTestServer: no temporary folder for the certificates");
    if (!QFileInfo(FRoot).isDir())
        throw std::runtime_error(
            QStringLiteral("THttpsTestServer: root folder does not exist: %1").arg(FRoot)
                .toStdString());
    FProcess.Start(QStringLiteral(ZVO_HTTPS_SERVER_SCRIPT), Arguments());
}

void THttpsTestServer::Stop()
{
    FProcess.Stop();
}

QStringList THttpsTestServer::RequestLog() const
{
    return FProcess.LogLines();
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
