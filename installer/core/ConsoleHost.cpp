/*
 * Prints a run's log, status, download percentage and overall progress as plain lines, and answers
 * the run's message boxes without asking anyone. Log lines are tracked by count in FPrintedLines,
 * and run progress by the last printed percent. Status and download lines are thinned by
 * FLastProgress and the FSinceProgress timer. The signal handler only stores into an atomic flag.
 * TakeStop, which SetStatusText, ProcessMessages and Work each call, turns that flag into the
 * shared state's Abort and aborts the FTP client and any current source, on the first pass only.
 */
#include "ConsoleHost.h"

#include "FtpClient.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "RunMeter.h"
#include "SourceChain.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>

namespace zvo {

namespace {

// A few progress lines a second at most: a log to read, not a terminal animation.
constexpr qint64 ProgressPeriodMs = 250;
// Run progress prints only when the percent has grown by at least this much since the last printed
// line: with 10 printed, 12 is skipped and 15 prints.
constexpr int RunPercentStep = 5;

// The handler does nothing but store here; the main loop reads it through StopSignalled.
std::atomic<bool> StopSignal{false};

// C linkage matches the handler type std::signal expects.
extern "C" void OnStopSignal(int)
{
    StopSignal.store(true);
}

} // namespace

void TConsoleHost::PrintLine(std::FILE *File, const QString &Text)
{
    std::fputs((Text + '\n').toLocal8Bit().constData(), File);
    std::fflush(File);
}

TConsoleHost::TConsoleHost(TInstallLog &Log, TInstallerState &State, TFtpClient &IdFTPDL,
                           std::FILE *Out, std::FILE *Err)
    : FLog(Log), FState(State), FClient(IdFTPDL), FOut(Out), FErr(Err)
{
}

void TConsoleHost::CatchStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool TConsoleHost::StopSignalled()
{
    return StopSignal.load();
}

void TConsoleHost::TakeStop()
{
    // Once Abort is set, later calls return at once, so the client and the sources are aborted
    // only once per run even though the flag stays set.
    if (!StopSignalled() || FState.Abort)
        return;
    FState.Abort = true;
    FClient.Abort();
    // Sources can be null before a source chain exists, so only the client is aborted then.
    if (FState.Sources)
        FState.Sources->Abort(); // whichever source the transfer is on
}

void TConsoleHost::SetStatusText(const QString &Text)
{
    if (!Text.isEmpty())
        PrintProgress(Text);
    // Every status update is also a chance to act on a pending Ctrl-C.
    TakeStop();
}

void TConsoleHost::ProcessMessages()
{
    QCoreApplication::processEvents();
    TakeStop();
}

void TConsoleHost::LogChanged()
{
    const QStringList &lines = FLog.Lines();
    // A log shorter than what was printed means it was cleared, so printing restarts at its first
    // line.
    if (lines.size() < FPrintedLines)
        FPrintedLines = 0; // cleared: the new log starts
    // With echo off, the lines are still counted at the next step, so switching echo back on does
    // not print the earlier ones.
    for (int i = FPrintedLines; i < lines.size() && FEcho; ++i)
        PrintLine(FOut, lines.at(i));
    FPrintedLines = int(lines.size());
}

void TConsoleHost::Work(qint64 Count)
{
    TakeStop();
    // An unknown size (zero or less) prints nothing and avoids dividing by zero.
    if (FState.CurFileSize <= 0)
        return;
    // With 750 of 1000 bytes this gives 75; a count past the size is capped at 100.
    const int percent = int(qBound(0.0, 100.0 * double(Count) / FState.CurFileSize, 100.0));
    PrintProgress(FState.XferPreString + QStringLiteral(" (") + QString::number(percent)
             + QStringLiteral("%)"));
}

void TConsoleHost::Progress(const TRunProgress &P)
{
    const int percent = P.Percent();
    // A lower percent than the last one printed means a new run, so its first value prints.
    if (percent < FPrintedPercent)
        FPrintedPercent = -1; // a new run
    // A line prints on the first value, on a rise of at least five, or on reaching 100. With 97
    // printed, 100 is below 102 but still prints.
    if (!FEcho || (FPrintedPercent >= 0 && percent < FPrintedPercent + RunPercentStep
                   && !(percent == 100 && FPrintedPercent < 100)))
        return;
    FPrintedPercent = percent;
    PrintLine(FOut, QStringLiteral("   *** %1%   ").arg(percent) + TRunMeter::Text(P));
}

void TConsoleHost::PrintProgress(const QString &Text)
{
    // A repeated text, or any text within 250 ms of the last printed one, is dropped and not
    // remembered, so the next different text may print.
    if (!FEcho || Text == FLastProgress
        || (FSinceProgress.isValid() && FSinceProgress.elapsed() < ProgressPeriodMs))
        return;
    FLastProgress = Text;
    FSinceProgress.start();
    PrintLine(FOut, QStringLiteral("   ... ") + Text);
}

TModalResult TConsoleHost::AnswerMessage(const TMessageRequest &Request)
{
    const bool problem = Request.Kind == TMsgDlgType::mtError
                      || Request.Kind == TMsgDlgType::mtWarning;
    PrintLine(problem ? FErr : FOut, Request.Text);
    // Cancel is preferred over No. Yes or OK is returned only through the default when the box
    // offers neither.
    for (const TMsgDlgBtn safe : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo})
        if (Request.Buttons.contains(safe))
            return ModalResultOf(safe);
    return ModalResultOf(Request.DefaultButton);
}

void TConsoleHost::AnswerText(const TTextRequest &Request)
{
    PrintLine(FOut, Request.Text);
}

} // namespace zvo
