#pragma once
// A file fetched from the first of the run's sources that has it whole and checked. Each
// source gets the repeats a broken link is worth (the transfer going on from the bytes kept);
// when they are used up, or the source has not got the file, or serves it damaged, the next
// source is tried for that file. A source that cannot be reached is given up for the rest of
// the run. Only when every source has failed does the last failure reach the caller. A full
// disk or a Stop ends it at once: no other source would help.
#include "FtpRetry.h"
#include "SourceChain.h"

#include <QString>

namespace zvo {

class TSourceRetry {
public:
    // Pause and Note as for TFtpRetry; Note also hears each move to the next source.
    TSourceRetry(TSourceChain &Chain, TRetryPolicy Policy = {}, TFtpRetry::TPause Pause = {},
                 TFtpRetry::TNote Note = {});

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
    TFtpRetry::TPause FPause;
    TFtpRetry::TNote FNote;
    int FLast = -1;
};

} // namespace zvo
