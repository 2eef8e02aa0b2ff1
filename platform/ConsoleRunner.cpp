/*
 * Runs one command line through a shell program with QProcess and turns its merged output into
 * OnNewLine calls, ending with OnTerminated or OnExecuteError. FReporting gates these reports:
 * Execute sets it, and Stop, the command's end or a failure to start clears it. On POSIX a .bat or
 * .cmd command runs as the .sh script beside it.
 */
#include "ConsoleRunner.h"

#include "Drives.h"
#include "FileSystem.h"
#include "WinPath.h"

#include <QMetaObject>

namespace zvo {

namespace {

#ifndef Q_OS_WIN
bool isBatchFile(const QString &program)
{
    return program.endsWith(".bat", Qt::CaseInsensitive) ||
           program.endsWith(".cmd", Qt::CaseInsensitive);
}

bool isRelative(const QString &winPath)
{
    const bool drive = winPath.size() >= 2 && winPath.at(1) == ':';
    return !drive && !winPath.startsWith('\\') && !winPath.startsWith('/');
}
#endif

} // namespace

TConsoleRunner::TConsoleRunner()
{
#ifdef Q_OS_WIN
    FInterpreter = qEnvironmentVariable("ComSpec", QStringLiteral("cmd.exe"));
#else
    FInterpreter = QStringLiteral("/bin/sh");
#endif
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, &FProcess,
                     [this] { ReadLines(false); });
    QObject::connect(&FProcess, &QProcess::finished, &FProcess,
                     [this](int exitCode, QProcess::ExitStatus status) {
                         // A command killed by Stop has FReporting false and ends silently.
                         if (!FReporting)
                             return;
                         ReadLines(true);
                         // Cleared before OnTerminated runs, so a handler that starts the next
                         // command keeps that command's reporting on.
                         FReporting = false;
                         if (OnTerminated)
                             OnTerminated(status == QProcess::NormalExit ? exitCode : -1);
                     });
    // Queued: a start that fails at once must still report from the caller's event loop.
    QObject::connect(
        &FProcess, &QProcess::errorOccurred, &FProcess,
        [this](QProcess::ProcessError error) {
            // Only a failure to start is reported here; a crash still ends through finished, with
            // -1.
            if (error != QProcess::FailedToStart || !FReporting)
                return;
            FReporting = false;
            if (OnExecuteError)
                OnExecuteError(FProcess.errorString());
        },
        Qt::QueuedConnection);
}

TConsoleRunner::~TConsoleRunner()
{
    Stop();
}

void TConsoleRunner::ReportStartFailure(const QString &Error)
{
    // Queued like the errorOccurred handler, so the report comes from the event loop and never
    // from inside Execute.
    QMetaObject::invokeMethod(
        &FProcess,
        [this, Error] {
            if (OnExecuteError)
                OnExecuteError(Error);
        },
        Qt::QueuedConnection);
}

void TConsoleRunner::Execute()
{
    if (Running()) {
        ReportStartFailure(QStringLiteral("A command is already running"));
        return;
    }
    // An empty working folder means GetCurrentDir; a folder HostPath cannot map is refused before
    // anything starts.
    const QString workingDir = FWorkingDir.isEmpty() ? GetCurrentDir() : FWorkingDir;
    const QString hostDir = HostPath(workingDir);
    if (hostDir.isEmpty()) {
        ReportStartFailure(QStringLiteral("The folder ") + workingDir + " is on no drive");
        return;
    }
    FPending.clear();
    FProcess.setWorkingDirectory(hostDir);
    FProcess.setProgram(FInterpreter);
#ifdef Q_OS_WIN
    FProcess.setArguments({});
    // cmd receives the command line unsplit after /c, as a console would take it.
    FProcess.setNativeArguments(QStringLiteral("/c ") + FCommandLine);
#else
    QStringList args = QProcess::splitCommand(FCommandLine);
    // For example "mountiso.bat E:" in working folder C:\Work becomes the host path of
    // C:\Work\mountiso.sh followed by "E:", handed to /bin/sh as a script with its arguments.
    if (!args.isEmpty() && isBatchFile(args.first())) {
        QString twin = args.first();
        twin = twin.left(twin.lastIndexOf('.')) + ".sh";
        if (isRelative(twin))
            twin = IncludeTrailingBackslash(workingDir) + twin;
        args.first() = HostPath(twin);
    } else {
        args = QStringList{QStringLiteral("-c"), FCommandLine};
    }
    FProcess.setArguments(args);
#endif
    // Set before start, so the queued FailedToStart handler sees it and reports.
    FReporting = true;
    FProcess.start();
}

bool TConsoleRunner::Running() const
{
    return FProcess.state() != QProcess::NotRunning;
}

void TConsoleRunner::Stop()
{
    // Cleared first, so the finished signal that kill produces during the wait is ignored; the
    // wait is bounded to five seconds.
    FReporting = false;
    if (!Running())
        return;
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

void TConsoleRunner::ReadLines(bool AtEnd)
{
    FPending += FProcess.readAllStandardOutput();
    qsizetype end;
    // FReporting is tested before each line, so a handler that calls Stop halts delivery at once;
    // the "\r" of a CRLF line end is dropped.
    while (FReporting && (end = FPending.indexOf('\n')) >= 0) {
        QByteArray line = FPending.left(end);
        FPending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (OnNewLine)
            OnNewLine(QString::fromLocal8Bit(line));
    }
    if (AtEnd && FReporting && !FPending.isEmpty()) {
        const QByteArray rest = FPending;
        FPending.clear();
        if (OnNewLine)
            OnNewLine(QString::fromLocal8Bit(rest));
    }
}

} // namespace zvo
