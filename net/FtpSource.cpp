/*
 * Serves as a listing and download source over one FTPS client, connecting only when needed and
 * entering the folder before each list or get.
 */
#include "FtpSource.h"

namespace zvo {

// FOwn is declared before FClient, so it exists when FClient binds to it; only an owned client
// gets its callbacks forwarded.
TFtpSource::TFtpSource(const TFtpSettings &Settings)
    : FOwn(std::make_unique<TFtpClient>(Settings)), FClient(*FOwn)
{
    ForwardCallbacks(FClient);
}

// The caller's client keeps its own callbacks.
TFtpSource::TFtpSource(TFtpClient &Client) : FClient(Client)
{
}

QString TFtpSource::Name() const
{
    return QStringLiteral("ftps://%1:%2").arg(FClient.Settings().Host).arg(FClient.Settings().Port);
}

void TFtpSource::Connect()
{
    if (!FClient.Connected())
        FClient.Connect();
}

void TFtpSource::EnterFolder(const QString &ServerDir)
{
    Connect();
    FClient.ChangeDir(ServerDir); // nothing sent when it is there already
}

QList<TFtpListItem> TFtpSource::List(const QString &ServerDir)
{
    EnterFolder(ServerDir);
    FClient.List();
    return FClient.DirectoryListing();
}

QString TFtpSource::Get(const QString &ServerDir, const TFtpListItem &Entry,
                        const QString &LocalPath, TDurability Durability,
                        TPartialDownload &Partial, const QString &ExpectedSha256)
{
    EnterFolder(ServerDir);
    return FClient.Get(Entry, LocalPath, Durability, Partial, ExpectedSha256);
}

} // namespace zvo
