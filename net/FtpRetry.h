#pragma once
// A download tried again when the link failed: the connection made anew, the folder entered
// again, and the transfer resumed from the bytes kept when the server can resume (the seam
// is checked; a file that changed starts again). Each repeat waits a growing pause first, in
// which a Stop is taken. Only a failure of the link is worth another try: a refusal, a
// missing file, a full disk or a wrong checksum would fail the same way again.
#include "FtpClient.h"

#include <QList>
#include <QString>
#include <functional>

namespace zvo {

struct TRetryPolicy {
    // One pause per repeat, in order: three repeats after the first try.
    QList<qint64> PausesMs{1000, 2000, 4000};
};

class TFtpRetry {
public:
    // Waits the pause, taking input; false when a Stop came in meanwhile.
    using TPause = std::function<bool(qint64 Ms)>;
    // A line for the log before each repeat.
    using TNote = std::function<void(const QString &Line)>;

    // Without a pause of its own it sleeps, calling the client's OnWait as a request would.
    TFtpRetry(TFtpClient &Client, TRetryPolicy Policy = {}, TPause Pause = {},
              TNote Note = {});

    // Entry from ServerDir, which the client enters first (nothing is sent when it is there).
    // As TFtpClient::Get; raises the last try's error when no try was left or worth making.
    QString Get(const TFtpListItem &Entry, const QString &ServerDir, const QString &LocalPath,
                TDurability Durability, const QString &ExpectedSha256 = QString());
    // Any step on the server (entering and listing a folder) with the same repeats.
    void Run(const QString &ServerDir, const std::function<void()> &Step);
    // A file named in the list rather than found in a listing.
    QString Get(const QString &RemoteName, const QString &ServerDir, const QString &LocalPath,
                TDurability Durability = TDurability::Temporary);

    static bool WorthAnotherTry(const EFtpError &Error);
    // "Connection closed by the server: trying again in 2 s (2 of 3)"
    static QString RepeatLine(const EFtpError &Error, qint64 PauseMs, int Repeat, int Of);

private:
    bool Pause(qint64 Ms);

    TFtpClient &FClient;
    TRetryPolicy FPolicy;
    TPause FPause;
    TNote FNote;
};

} // namespace zvo
