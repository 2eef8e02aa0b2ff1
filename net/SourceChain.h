#pragma once
// The run's sources of the release tree in their order, one connection to each made when it is
// first needed, and which of them are still worth asking: a source that cannot be reached is
// passed over for the rest of the run, so later files do not wait on it again.
#include "SourceClient.h"
#include "SourceSettings.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zvo {

class TFtpClient;

class TSourceChain {
public:
    explicit TSourceChain(const QList<TSourceSettings> &Sources);
    // The download server alone, over Server (which outlives the chain): the run's sources
    // when the settings name no others.
    explicit TSourceChain(TFtpClient &Server);
    // The sources the settings file names, the download server's over Server; Problems gets
    // a line per key that names no usable source.
    static std::shared_ptr<TSourceChain> FromSettingsFile(const QString &WinPath,
                                                          TFtpClient &Server,
                                                          QStringList &Problems);
    // List's sources, the download server's over Server.
    static std::shared_ptr<TSourceChain> Of(const TSourceList &List, TFtpClient &Server);
    // The FTPS source on Server's host and port goes over Server, so the run's own connection
    // and its events serve it. Before the first Client call.
    void UseServerClient(TFtpClient &Server) { FServer = &Server; }
    ~TSourceChain();
    TSourceChain(const TSourceChain &) = delete;
    TSourceChain &operator=(const TSourceChain &) = delete;

    int Count() const { return int(FSettings.size()); }
    const TSourceSettings &Settings(int Index) const { return FSettings.at(Index); }
    // The client of source Index, made on first use; its progress and waits reach OnWork and
    // OnWait (or, when those are not set, the listeners of the server's client).
    TSourceClient &Client(int Index);
    QString Name(int Index) const;
    // Whether source Index is the download server over the run's own connection.
    bool IsServer(int Index) const;

    // Gives source Index up for the rest of the run.
    void GiveUp(int Index) { FGivenUp[size_t(Index)] = true; }
    bool GivenUp(int Index) const { return FGivenUp[size_t(Index)]; }
    // A new run asks every source again.
    void TryAllAgain() { std::fill(FGivenUp.begin(), FGivenUp.end(), false); }
    // The first source after After (-1: from the start) not given up; -1 when none is left.
    int NextLive(int After) const;

    // Stops the transfer under way, whichever source it is on; Aborted() tells so until
    // ClearAbort, so that a stopped transfer is not taken for a failing source.
    void Abort();
    bool Aborted() const { return FAborted; }
    void ClearAbort() { FAborted = false; }
    void Disconnect();

    std::function<void(qint64 WorkCount)> OnWork;
    std::function<void()> OnWait;

private:
    QList<TSourceSettings> FSettings;
    std::vector<std::unique_ptr<TSourceClient>> FClients;
    std::vector<bool> FGivenUp;
    bool FAborted = false;
    TFtpClient *FServer = nullptr;
};

} // namespace zvo
