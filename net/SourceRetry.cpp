/*
 * Runs fetches in two layers. OnSource repeats one step on one source, with the policy's pauses
 * between tries when the link fails. Get and List walk the live sources in order, and after a
 * source's last failure MoveOn decides between the next source and raising. Each public call
 * clears the chain's abort flag first.
 */
#include "SourceRetry.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace zvo {

namespace {

// The source is out of reach, not only this file: later files need not wait on it again.
bool SourceDown(const EFtpError &Error)
{
    switch (Error.Fault()) {
    case TFtpFault::Unreachable:
    case TFtpFault::TimedOut:
    case TFtpFault::ConnectionLost:
        return true;
    default:
        return false;
    }
}

} // namespace

TSourceRetry::TSourceRetry(TSourceChain &Chain, TRetryPolicy Policy, TPause Pause, TNote Note)
    : FChain(Chain), FPolicy(std::move(Policy)), FPause(std::move(Pause)), FNote(std::move(Note))
{
}

bool TSourceRetry::WorthAnotherTry(const EFtpError &Error)
{
    switch (Error.Fault()) {
    case TFtpFault::ConnectionLost:
    case TFtpFault::TimedOut:
    case TFtpFault::Unreachable:
    // A changed file gets another try on the same source, but it never counts toward giving the
    // source up.
    case TFtpFault::Changed:
        return true;
    default:
        return false;
    }
}

QString TSourceRetry::RepeatLine(const EFtpError &Error, qint64 PauseMs, int Repeat, int Of)
{
    // Whole seconds print without a fraction: 2000 gives "2" and 1500 gives "1.5".
    const QString seconds = PauseMs % 1000 == 0 ? QString::number(PauseMs / 1000)
                                                : QString::number(double(PauseMs) / 1000.0);
    return QStringLiteral("%1: trying again in %2 s (%3 of %4)")
        .arg(Error.Message(), seconds)
        .arg(Repeat)
        .arg(Of);
}

QString TSourceRetry::NextSourceLine(const EFtpError &Error, const QString &NextSource)
{
    return QStringLiteral("%1: trying %2").arg(Error.Message(), NextSource);
}

bool TSourceRetry::Pause(qint64 Ms)
{
    if (FPause)
        return FPause(Ms);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ms) {
        // Sleeps at most 40 ms at a time, so OnWait runs about that often; the last slice is
        // shortened so the wait ends on time.
        QThread::msleep(std::min<qint64>(40, Ms - timer.elapsed()));
        if (FChain.OnWait)
            FChain.OnWait();
    }
    return true;
}

void TSourceRetry::OnSource(int Index, const std::function<void(TSourceClient &)> &Step)
{
    // With the default three pauses, a link failure gets at most four tries: repeats 0 to 3, and
    // the fourth failure raises.
    const int repeats = int(FPolicy.PausesMs.size());
    for (int repeat = 0;; ++repeat) {
        try {
            Step(FChain.Client(Index));
            FLast = Index;
            return;
        } catch (const EFtpError &e) {
            // On an abort, on a fault not worth repeating, or once the pauses are used up, the
            // failure is raised as it came.
            if (FChain.Aborted() || !WorthAnotherTry(e) || repeat >= repeats)
                throw;
            const qint64 pause = FPolicy.PausesMs.at(repeat);
            if (FNote)
                FNote(RepeatLine(e, pause, repeat + 1, repeats));
            // A pause cut short by a Stop raises the failure that led to it.
            if (!Pause(pause))
                throw;
        }
    }
}

bool TSourceRetry::MoveOn(int Index, const EFtpError &Error)
{
    if (FChain.Aborted() || Error.Fault() == TFtpFault::LocalFile)
        return false;
    if (SourceDown(Error))
        FChain.GiveUp(Index);
    // The search for the next source starts after Index, so a source that is not down is only
    // passed over for this file, not marked.
    const int next = FChain.NextLive(Index);
    if (next < 0)
        return false;
    if (FNote)
        FNote(NextSourceLine(Error, FChain.Name(next)));
    return true;
}

QString TSourceRetry::Get(const QString &ServerDir, const TFtpListItem &Entry,
                          const QString &LocalPath, TDurability Durability,
                          const QString &ExpectedSha256)
{
    FChain.ClearAbort();
    const int first = FChain.NextLive(-1);
    for (int i = first; i >= 0; i = FChain.NextLive(i)) {
        TPartialDownload partial; // bytes kept are worth going on from on this source only
        TFtpListItem entry = Entry;
        if (i != first)
            entry.Size = -1; // the size listed is the first source's copy's
        QString digest;
        try {
            // OnSource repeats this lambda, so entry and partial carry over between tries on one
            // source: after a Changed fault the size is cleared, while the kept bytes can still be
            // resumed.
            OnSource(i, [&](TSourceClient &client) {
                try {
                    digest = client.Get(ServerDir, entry, LocalPath, Durability, partial,
                                        ExpectedSha256);
                } catch (const EFtpError &e) {
                    // The size listed is of the file as it was: no longer held against it.
                    if (e.Fault() == TFtpFault::Changed)
                        entry.Size = -1;
                    throw;
                }
            });
            return digest;
        } catch (const EFtpError &e) {
            if (!MoveOn(i, e))
                throw;
        }
    }
    // Reached only when every source had been given up before this file: after any failure, MoveOn
    // either finds a live source or the failure is rethrown.
    throw EFtpError(QStringLiteral("No source is left to fetch %1 from").arg(Entry.FileName), 0,
                    TFtpFault::Unreachable);
}

QString TSourceRetry::GetFrom(int Index, const QString &ServerDir, const TFtpListItem &Entry,
                             const QString &LocalPath, TDurability Durability)
{
    FChain.ClearAbort();
    // GetFrom never moves on to another source and passes no ExpectedSha256, so the client checks
    // no checksum.
    TPartialDownload partial;
    QString digest;
    OnSource(Index, [&](TSourceClient &client) {
        digest = client.Get(ServerDir, Entry, LocalPath, Durability, partial);
    });
    return digest;
}

bool TSourceRetry::List(const QString &ServerDir, QList<TFtpListItem> &Items)
{
    FChain.ClearAbort();
    for (int i = FChain.NextLive(-1); i >= 0; i = FChain.NextLive(i)) {
        // A source that cannot list ends the walk without failing; FLast tells the caller which
        // source to fetch from by name.
        if (!FChain.Client(i).CanList()) {
            FLast = i;
            return false; // this source serves by name: the caller goes by the names it has
        }
        try {
            OnSource(i, [&](TSourceClient &client) { Items = client.List(ServerDir); });
            return true;
        } catch (const EFtpError &e) {
            if (!MoveOn(i, e))
                throw;
        }
    }
    // As in Get, reached only when no source was live at the start.
    throw EFtpError(QStringLiteral("No source is left to list %1").arg(ServerDir), 0,
                    TFtpFault::Unreachable);
}

} // namespace zvo
