#include "SourceChain.h"

namespace zvo {

TSourceChain::TSourceChain(const QList<TSourceSettings> &Sources)
    : FSettings(Sources), FClients(size_t(Sources.size())), FGivenUp(size_t(Sources.size()))
{
}

TSourceChain::~TSourceChain() = default;

TSourceClient &TSourceChain::Client(int Index)
{
    std::unique_ptr<TSourceClient> &client = FClients.at(size_t(Index));
    if (!client) {
        client = MakeSourceClient(FSettings.at(Index));
        client->OnWork = [this](qint64 n) {
            if (OnWork)
                OnWork(n);
        };
        client->OnWait = [this] {
            if (OnWait)
                OnWait();
        };
    }
    return *client;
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
