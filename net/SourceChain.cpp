/*
 * Makes each source's client on first use, one slot per source, and routes its events. The source
 * matching the run's own FTP connection is served over that connection. Every other source gets a
 * new client whose progress and waits go to the chain's listeners, or else to the server
 * connection's. Abort and Disconnect reach only clients already made.
 */
#include "SourceChain.h"

#include "FtpClient.h"
#include "FtpSource.h"

namespace zvo {

// Both vectors are sized to the settings, so Client, GiveUp and GivenUp can index any source; an
// empty client slot means its client is not made yet.
TSourceChain::TSourceChain(const QList<TSourceSettings> &Sources)
    : FSettings(Sources), FClients(size_t(Sources.size())), FGivenUp(size_t(Sources.size()))
{
}

// FServer is set after delegating, so the one source built from Server's settings can be served
// over Server.
TSourceChain::TSourceChain(TFtpClient &Server)
    : TSourceChain(QList<TSourceSettings>{TSourceSettings::OfServer(Server.Settings())})
{
    FServer = &Server;
}

TSourceChain::~TSourceChain() = default;

std::shared_ptr<TSourceChain> TSourceChain::FromSettingsFile(const QString &WinPath,
                                                             TFtpClient &Server,
                                                             QStringList &Problems)
{
    const TSourceList list = TSourceList::FromSettingsFile(WinPath);
    Problems = list.Problems;
    return Of(list, Server);
}

std::shared_ptr<TSourceChain> TSourceChain::Of(const TSourceList &List, TFtpClient &Server)
{
    auto chain = std::make_shared<TSourceChain>(List.Sources);
    chain->UseServerClient(Server);
    return chain;
}

namespace {

bool SameServer(const TFtpSettings &A, const TFtpSettings &B)
{
    // Hosts compare without case and only host and port count: "Example.org" and "example.org" on
    // the same port are one server.
    return A.Host.compare(B.Host, Qt::CaseInsensitive) == 0 && A.Port == B.Port;
}

} // namespace

TSourceClient &TSourceChain::Client(int Index)
{
    std::unique_ptr<TSourceClient> &client = FClients.at(size_t(Index));
    if (!client) {
        const TSourceSettings &settings = FSettings.at(Index);
        // The run follows its own connection's events itself: progress and waits too.
        if (IsServer(Index))
            return *(client = std::make_unique<TFtpSource>(*FServer));
        client = MakeSourceClient(settings);
        // Without listeners of its own, a chain over the run's connection passes the other
        // sources' progress and waits to that connection's: the run follows one set of events.
        client->OnWork = [this](qint64 n) {
            // The chain's own listener wins; the server's is the fallback, and with neither set
            // the progress goes nowhere.
            if (OnWork)
                OnWork(n);
            else if (FServer && FServer->OnWork)
                FServer->OnWork(n);
        };
        client->OnWait = [this] {
            if (OnWait)
                OnWait();
            else if (FServer && FServer->OnWait)
                FServer->OnWait();
        };
    }
    return *client;
}

bool TSourceChain::IsServer(int Index) const
{
    return FServer && FSettings.at(Index).Kind == TSourceKind::Ftps
        && SameServer(FSettings.at(Index).Ftp, FServer->Settings());
}

int TSourceChain::NextLive(int After) const
{
    for (int i = After + 1; i < Count(); ++i)
        if (!GivenUp(i))
            return i;
    return -1;
}

QString TSourceChain::Name(int Index) const
{
    return FSettings.at(Index).Name();
}

void TSourceChain::Abort()
{
    FAborted = true;
    for (const auto &client : FClients)
        if (client)
            client->Abort();
}

void TSourceChain::Disconnect()
{
    for (const auto &client : FClients)
        if (client)
            client->Disconnect();
}

} // namespace zvo
