#pragma once
// Files fetched ahead of their turn over connections of their own, while the turn before them
// is fetched and extracted: the run's next package over one more connection, a catalog's
// zones and archives over three more. One set of connections serves the whole run. Each lands in a folder of its own under the temporary
// download folder and is moved to its place when its turn takes it; one that failed is simply
// fetched in its turn. Whenever a turn fetches its own file, the free connections start on
// the files after it, so the connections work side by side.
#include "SourceSettings.h"
#include "SaveFile.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zvo {

class TFetchAhead;
struct TInstallerState;

struct TAheadFile {
    QString ServerPath;
    QString Name;
    QString Sha256;    // empty: not checked
    QString LocalPath; // where it lands; empty: the early-fetch folder, moved in its turn
    TDurability Durability = TDurability::Temporary;
};

class TAheadFetches {
public:
    // The sub-folder of the temporary download folder the files land in first; emptying and
    // copying that folder pass it over.
    static const QString FolderName; // "ZVOAhead"

    // Over connections to Source; folders are listed once among the run's connections
    // (State.Listings).
    TAheadFetches(const TSourceSettings &Source, TInstallerState &State);
    // The run's own (State.Ahead), made the first time a step asks for it, so every step
    // fetches ahead over the same connections, to the source that was first then.
    static std::shared_ptr<TAheadFetches> OfRun(TInstallerState &State,
                                                const TSourceSettings &Source);
    ~TAheadFetches();

    // The files that come after the turn under way, in their order, to be fetched over up to
    // Connections connections.
    void SetUpcoming(const QList<TAheadFile> &Files, int Connections);
    // The turn of Name fetches it itself: the free connections start on the upcoming files.
    void StartAfter(const QString &ServerPath, const QString &Name);
    // Name was fetched ahead: waits for it (Wait is called meanwhile; false stops it) and
    // moves it to LocalPath unless it landed there. False when it was not, or did not arrive.
    bool Take(const QString &ServerPath, const QString &Name, const QString &LocalPath,
              const std::function<bool()> &Wait);
    // How the log names the source the files come from.
    QString SourceName() const { return FSource.Name(); }
    // Stops every fetch; what they had is gone.
    void Drop();
    // Tells the run's meter (State.Meter) the bytes the fetches received since it last did,
    // on the caller's thread: whenever the run takes input, and when a file is taken or
    // dropped.
    void Tally();

private:
    // One connection: its fetch, and the file it has now.
    struct TConnection {
        std::unique_ptr<TFetchAhead> Fetch;
        QString Name;
        QString Path;       // where the file lands
        qint64 Counted = 0; // of its bytes, told to the meter
    };

    QString PathOf(size_t Connection, const QString &Name) const;
    bool UnderWay(const TAheadFile &File) const;

    TSourceSettings FSource;
    TInstallerState &FState;
    size_t FConnections = 0;
    QList<TAheadFile> FUpcoming;
    std::vector<TConnection> FFetches; // made as they are needed
};

} // namespace zvo
