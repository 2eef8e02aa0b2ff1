#pragma once
// A file fetched from the first of the run's sources that has it whole and checked. Each
// source gets the repeats a broken link is worth: the connection made anew and the transfer
// resumed from the bytes kept where the source can (the seam checked; a file that changed
// starts again), each after a growing pause in which a Stop is taken. When they are used up,
// or the source has not got the file, or serves it damaged, the next source is tried for that
// file. A source that cannot be reached is given up for the rest of
// the run. Only when every source has failed does the last failure reach the caller. A full
// disk or a Stop ends it at once: no other source would help.
#include "FtpError.h"
#include "SourceChain.h"

#include <QList>
#include <QString>
#include <functional>

namespace zvo {

struct TRetryPolicy {
    // One pause per repeat, in order: three repeats after the first try.
    QList<qint64> PausesMs{1000, 2000, 4000};
};

class TSourceRetry {
public:
    // Waits the pause, taking input; false when a Stop came in meanwhile.
    using TPause = std::function<bool(qint64 Ms)>;
    // A line for the log before each repeat and each move to the next source.
    using TNote = std::function<void(const QString &Line)>;

    // Without a pause of its own it sleeps, calling the chain's OnWait as a request would.
    TSourceRetry(TSourceChain &Chain, TRetryPolicy Policy = {}, TPause Pause = {},
                 TNote Note = {});

    QString Get(const QString &ServerDir, const TFtpListItem &Entry, const QString &LocalPath,
                TDurability Durability, const QString &ExpectedSha256 = QString());
    // ServerDir's listing from the first source left, when that one lists. False when it
    // cannot (a web server): the caller goes by the names it has, from that source.
    bool List(const QString &ServerDir, QList<TFtpListItem> &Items);

    // Entry of ServerDir from source Index alone, with its repeats; raises its last failure.
    QString GetFrom(int Index, const QString &ServerDir, const TFtpListItem &Entry,
                    const QString &LocalPath, TDurability Durability);

    // The source the last Get or List was served by.
    int LastSource() const { return FLast; }

    // Only a failure of the link is worth another try on the same source: a refusal, a
    // missing file, a full disk or a wrong checksum would fail the same way again.
    static bool WorthAnotherTry(const EFtpError &Error);
    // "Connection closed by the server: trying again in 2 s (2 of 3)"
    static QString RepeatLine(const EFtpError &Error, qint64 PauseMs, int Repeat, int Of);
    // "Docs.zip is not on the server (404): trying E:\Release\"
    static QString NextSourceLine(const EFtpError &Error, const QString &NextSource);

private:
    // Step on source Index with the policy's repeats; raises its last failure.
    void OnSource(int Index, const std::function<void(TSourceClient &)> &Step);
    bool Pause(qint64 Ms);
    // After source Index failed with Error: gives it up when it is out of reach, and tells
    // of the next. False when the failure ends the whole fetch.
    bool MoveOn(int Index, const EFtpError &Error);

    TSourceChain &FChain;
    TRetryPolicy FPolicy;
    TPause FPause;
    TNote FNote;
    int FLast = -1;
};

} // namespace zvo
