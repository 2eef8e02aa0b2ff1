/*
 * Run repeats a server step after a failure of the link. After each failure WorthAnotherTry judges
 * the fault and the policy gives a pause, taken by the caller's pause or by a sleep that keeps
 * calling OnWait. Every later try reconnects if the link is gone and enters ServerDir again before
 * the step runs. Get keeps one TPartialDownload for all of its tries, so each repeat resumes from
 * what earlier ones received.
 */
#include "FtpRetry.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace zvo {

TFtpRetry::TFtpRetry(TFtpClient &Client, TRetryPolicy Policy, TPause Pause, TNote Note)
    : FClient(Client), FPolicy(std::move(Policy)), FPause(std::move(Pause)),
      FNote(std::move(Note))
{
}

bool TFtpRetry::WorthAnotherTry(const EFtpError &Error)
{
    switch (Error.Fault()) {
    case TFtpFault::ConnectionLost:
    case TFtpFault::TimedOut:
    case TFtpFault::Unreachable:
    case TFtpFault::Changed:
        return true;
    default:
        return false;
    }
}

QString TFtpRetry::RepeatLine(const EFtpError &Error, qint64 PauseMs, int Repeat, int Of)
{
    // Whole seconds print without a fraction: 2000 gives "2", 1500 gives "1.5".
    const QString seconds = PauseMs % 1000 == 0 ? QString::number(PauseMs / 1000)
                                                : QString::number(double(PauseMs) / 1000.0);
    return QStringLiteral("%1: trying again in %2 s (%3 of %4)")
        .arg(Error.Message(), seconds)
        .arg(Repeat)
        .arg(Of);
}

bool TFtpRetry::Pause(qint64 Ms)
{
    if (FPause)
        return FPause(Ms);
    QElapsedTimer timer;
    timer.start();
    // Sleeps in slices of at most WaitCallbackPeriodMs so that OnWait runs about that often; the
    // last slice is cut to what remains.
    while (timer.elapsed() < Ms) {
        QThread::msleep(
            std::min<qint64>(TFtpClient::WaitCallbackPeriodMs, Ms - timer.elapsed()));
        if (FClient.OnWait)
            FClient.OnWait();
    }
    return true;
}

void TFtpRetry::Run(const QString &ServerDir, const std::function<void()> &Step)
{
    // One pause per repeat, so the default three pauses allow four tries in all.
    const int repeats = int(FPolicy.PausesMs.size());
    for (int repeat = 0;; ++repeat) {
        try {
            if (repeat > 0) {
                // A broken transfer takes its connection with it; a new one starts in the
                // login folder.
                if (!FClient.Connected())
                    FClient.Connect();
                FClient.ChangeDir(ServerDir);
            }
            Step();
            return;
        } catch (const EFtpError &e) {
            // The try that fails with repeat equal to repeats is the last, so at(repeat) below is
            // always within the list.
            if (!WorthAnotherTry(e) || repeat >= repeats)
                throw;
            const qint64 pause = FPolicy.PausesMs.at(repeat);
            if (FNote)
                FNote(RepeatLine(e, pause, repeat + 1, repeats));
            // A Stop during the pause rethrows the error that led to it.
            if (!Pause(pause))
                throw;
        }
    }
}

QString TFtpRetry::Get(const TFtpListItem &Entry, const QString &ServerDir,
                       const QString &LocalPath, TDurability Durability,
                       const QString &ExpectedSha256)
{
    // Declared outside the step so that the bytes of a broken try survive into the next one.
    TPartialDownload partial; // what a broken transfer received, to go on from
    TFtpListItem entry = Entry;
    QString digest;
    Run(ServerDir, [&] {
        try {
            // Entered inside the step as well, since the first try runs without Run's
            // reconnect-and-enter.
            FClient.ChangeDir(ServerDir);
            digest = FClient.Get(entry, LocalPath, Durability, partial, ExpectedSha256);
        } catch (const EFtpError &e) {
            // The listing's size is of the file as it was: the server is asked from now on.
            if (e.Fault() == TFtpFault::Changed)
                entry.Size = -1;
            throw;
        }
    });
    return digest;
}

QString TFtpRetry::Get(const QString &RemoteName, const QString &ServerDir,
                       const QString &LocalPath, TDurability Durability)
{
    // Without a listing the size is unknown, and no digest is expected.
    TFtpListItem entry;
    entry.FileName = RemoteName;
    entry.RawName = RemoteName.toUtf8();
    return Get(entry, ServerDir, LocalPath, Durability);
}

} // namespace zvo
