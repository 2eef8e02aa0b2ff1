/*
 * Runs a test server script as a child python3 process and reads back what it reports. Start
 * removes the previous error and event files from the scratch folder, launches the script with
 * stdin kept open and stderr sent to a file, then WaitUntilReady reads stdout until a "READY
 * <port>" line sets FPort. Every failure on the way goes through Fail, which stops the process,
 * appends the captured error output and throws. Stop, also run by the destructor, ends the process
 * and sets the port back to 0.
 */
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace zvo::test {

namespace {

// The Debian interpreter: the one on PATH is another installation and may lack the server's
// packages (pyftpdlib, pyOpenSSL).
const char *const Python = "/usr/bin/python3";

// An absent or unreadable file gives empty bytes, so Fail and LogLines also work before the server
// wrote anything.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QProcessEnvironment PythonEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings meant for another interpreter would break the Debian one.
    env.remove(QStringLiteral("PYTHONHOME"));
    env.remove(QStringLiteral("PYTHONPATH"));
    // Keeps the interpreter from writing bytecode files.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    return env;
}

} // namespace

TServerProcess::TServerProcess(QString ownerName, TServerPauses pauses)
    : FOwnerName(std::move(ownerName)), FPauses(pauses)
{
}

TServerProcess::~TServerProcess()
{
    Stop();
}

bool TServerProcess::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

QString TServerProcess::ErrorFile() const
{
    return FScratch.filePath(QStringLiteral("stderr.txt"));
}

QString TServerProcess::LogFile() const
{
    return FScratch.filePath(QStringLiteral("events.log"));
}

void TServerProcess::Start(const QString &script, const QStringList &arguments)
{
    // A second Start while the server runs is ignored, arguments and all.
    if (IsRunning())
        return;
    if (!FScratch.isValid())
        throw std::runtime_error(
            QStringLiteral("%1: no temporary folder for the server's files").arg(FOwnerName)
                .toStdString());
    // Files from an earlier start go first, so error output and log lines come from this start
    // only.
    QFile::remove(ErrorFile());
    QFile::remove(LogFile());

    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessEnvironment(PythonEnvironment());
    FProcess->setProgram(QString::fromLatin1(Python));
    // Our end of its stdin closes when this process dies in any way, so a crashed test
    // leaves no server behind.
    FProcess->setArguments(QStringList{script} + arguments
                           + QStringList{QStringLiteral("--log"), LogFile(),
                                         QStringLiteral("--exit-on-stdin-eof")});
    // Into a file, not a pipe: without an event loop nobody drains a pipe, and a full one
    // would block the server.
    FProcess->setStandardErrorFile(ErrorFile());
    // ReadWrite keeps this side of its stdin open; only when that end closes does
    // --exit-on-stdin-eof end the server.
    FProcess->start(QIODevice::ReadWrite);
    if (!FProcess->waitForStarted(FPauses.StartMs))
        Fail(QStringLiteral("cannot start %1: %2")
                 .arg(QString::fromLatin1(Python), FProcess->errorString()));
    WaitUntilReady();
}

void TServerProcess::WaitUntilReady()
{
    QDeadlineTimer deadline(FPauses.StartMs);
    QByteArray seen;
    for (;;) {
        while (FProcess->canReadLine()) {
            const QByteArray line = FProcess->readLine().trimmed();
            // Lines before READY are kept in seen for the error message; "READY 2121" gives mid(6)
            // = "2121", port 2121.
            if (line.startsWith("READY ")) {
                bool ok = false;
                const uint port = line.mid(6).toUInt(&ok);
                // Not a number, 0 or above 65535 is a bad line.
                if (!ok || port == 0 || port > 65535)
                    Fail(QStringLiteral("bad ready line: %1").arg(QString::fromUtf8(line)));
                FPort = quint16(port);
                return;
            }
            seen += line + '\n';
        }
        if (FProcess->state() == QProcess::NotRunning) {
            // The output still unread goes into the message too.
            seen += FProcess->readAll();
            Fail(QStringLiteral("server exited with code %1 before it was ready%2")
                     .arg(FProcess->exitCode())
                     .arg(seen.isEmpty() ? QString()
                                         : QStringLiteral("; output: ") + QString::fromUtf8(seen)));
        }
        if (deadline.hasExpired())
            Fail(QStringLiteral("server not ready after %1 ms").arg(FPauses.StartMs));
        // At least 1 ms, so a timer just at its deadline still waits a little before the loop
        // checks the deadline again.
        FProcess->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void TServerProcess::Fail(const QString &what)
{
    // Stopped first, so the server writes no more error output while the file is read.
    Stop();
    QString message = QStringLiteral("%1: %2").arg(FOwnerName, what);
    const QString errors = QString::fromUtf8(ReadAll(ErrorFile())).trimmed();
    if (!errors.isEmpty())
        message += QStringLiteral("\nserver error output:\n") + errors;
    throw std::runtime_error(message.toStdString());
}

void TServerProcess::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        // SIGKILL follows only when SIGTERM did not end it within the grace time.
        if (!FProcess->waitForFinished(FPauses.StopGraceMs)) {
            FProcess->kill();
            FProcess->waitForFinished(FPauses.StopGraceMs);
        }
    }
    FProcess.reset();
    // Together with the reset process, Port() reads 0 and IsRunning() false until the next Start.
    FPort = 0;
}

QStringList TServerProcess::LogLines() const
{
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(ReadAll(LogFile())).split('\n', Qt::SkipEmptyParts);
}

} // namespace zvo::test
