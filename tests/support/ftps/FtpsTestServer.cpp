/*
 * Runs the FTPS test server as a child process through TServerProcess. The options become
 * command-line arguments for the server script, and start() launches it over the root folder. The
 * process's log lines form the command log that tests count and search. All servers of one test
 * process share a certificate file in one temporary folder, and the destructor stops the process.
 */
#include "FtpsTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace {

// One certificate for the whole test process: the first server writes it, later ones reuse
// it and skip the openssl run.
QString sharedCertificatePath()
{
    // The folder is a function-level static, so it is made once per process and removed at exit.
    // If it cannot be made, the path is empty and no --cert argument is passed.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zvo-ftps-cert-XXXXXX"));
    return dir.isValid() ? dir.filePath(QStringLiteral("server.pem")) : QString();
}

QString listStyleArgument(FtpsServerOptions::ListStyle style)
{
    switch (style) {
    case FtpsServerOptions::ListStyle::Dos:
        return QStringLiteral("dos");
    case FtpsServerOptions::ListStyle::Dos4:
        return QStringLiteral("dos4");
    case FtpsServerOptions::ListStyle::Unix:
        // Unix breaks out to the default below, and so does any other value.
        break;
    }
    return QStringLiteral("unix");
}

} // namespace

FtpsTestServer::FtpsTestServer(QString rootHostPath, FtpsServerOptions options)
    : m_root(std::move(rootHostPath)), m_options(std::move(options)),
      m_process(QStringLiteral("FtpsTestServer"))
{
}

FtpsTestServer::~FtpsTestServer()
{
    stop();
}

bool FtpsTestServer::isRunning() const
{
    return m_process.IsRunning();
}

QString FtpsTestServer::url(const QString &serverPath) const
{
    QString path = serverPath.startsWith('/') ? serverPath : '/' + serverPath;
    return QStringLiteral("ftp://%1:%2%3").arg(host()).arg(port()).arg(path);
}

QStringList FtpsTestServer::arguments() const
{
    // Root, account and list style are always passed. Every other flag is added only when its
    // option differs from its default, such as a non-negative byte count or a positive delay.
    QStringList args{QStringLiteral("--root"), m_root,
                     QStringLiteral("--user"), m_options.user,
                     QStringLiteral("--password"), m_options.password,
                     QStringLiteral("--list-style"), listStyleArgument(m_options.listStyle)};
    const QString cert = sharedCertificatePath();
    if (!cert.isEmpty())
        args << QStringLiteral("--cert") << cert;
    if (m_options.dropAfterBytes >= 0)
        args << QStringLiteral("--drop-after") << QString::number(m_options.dropAfterBytes);
    if (m_options.dropTimes > 0)
        args << QStringLiteral("--drop-times") << QString::number(m_options.dropTimes);
    if (m_options.noRest)
        args << QStringLiteral("--no-rest");
    if (m_options.refuseLogin)
        args << QStringLiteral("--refuse-login");
    if (m_options.slowReplyMs > 0)
        args << QStringLiteral("--slow-ms") << QString::number(m_options.slowReplyMs);
    if (m_options.slowDataMs > 0)
        args << QStringLiteral("--slow-data-ms") << QString::number(m_options.slowDataMs);
    // The 'g' format writes fractional seconds as they are, such as 0.5 as "0.5".
    if (m_options.idleTimeoutSeconds > 0)
        args << QStringLiteral("--idle-timeout")
             << QString::number(m_options.idleTimeoutSeconds, 'g', 6);
    if (m_options.noMlsd)
        args << QStringLiteral("--no-mlsd");
    if (m_options.trickleMs > 0)
        args << QStringLiteral("--trickle-ms") << QString::number(m_options.trickleMs);
    if (m_options.stallAfterBytes >= 0)
        args << QStringLiteral("--stall-after") << QString::number(m_options.stallAfterBytes);
    if (!m_options.nameEncoding.isEmpty())
        args << QStringLiteral("--name-encoding") << m_options.nameEncoding;
    if (m_options.rttMs > 0)
        args << QStringLiteral("--rtt-ms") << QString::number(m_options.rttMs);
    if (m_options.rateBytesPerSecond > 0)
        args << QStringLiteral("--rate") << QString::number(m_options.rateBytesPerSecond);
    return args;
}

void FtpsTestServer::start()
{
    // A server that is already running is left alone, so a second start() does not launch a second
    // process.
    if (isRunning())
        return;
    // The root is checked first, so a missing folder throws at once, naming the path.
    if (!QFileInfo(m_root).isDir())
        throw std::runtime_error(
            QStringLiteral("FtpsTestServer: root folder does not exist: %1").arg(m_root)
                .toStdString());
    m_process.Start(QStringLiteral(ZVO_FTPS_SERVER_SCRIPT), arguments());
}

void FtpsTestServer::stop()
{
    m_process.Stop();
}

QStringList FtpsTestServer::commandLog() const
{
    return m_process.LogLines();
}

int FtpsTestServer::commandCount(const QString &word) const
{
    int count = 0;
    for (const QString &line : commandLog()) {
        // Field 1 is the word after the connection number: "PASS" in "1 PASS ******", "CONNECT" in
        // "2 CONNECT".
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() >= 2 && parts.at(1).compare(word, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool FtpsTestServer::waitForLogLine(const QString &line, int timeoutMs) const
{
    // Polls the log every 10 ms. The log is checked before the deadline, so a line already present
    // returns true even with a timeout of 0.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (commandLog().contains(line))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}
