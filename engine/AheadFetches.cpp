/*
 * Keeps a set of background fetch connections, made as needed up to a limit, and gives each one an
 * upcoming file whenever the run fetches a file itself. StartAfter cuts the upcoming list up to
 * that file and fills idle connections in list order. Take waits for a file a connection holds and
 * moves it into place. Tally tells the run's meter only the bytes each connection received since
 * the last telling, and Take and Drop call it as well. Files land in numbered folders, one per
 * connection, which the destructor removes.
 */
#include "AheadFetches.h"

#include "FileSystem.h"
#include "FetchAhead.h"
#include "InstallerState.h"
#include "WinPath.h"

namespace zvo {

const QString TAheadFetches::FolderName = QStringLiteral("ZVOAhead");

TAheadFetches::TAheadFetches(const TSourceSettings &Source, TInstallerState &State)
    : FSource(Source), FState(State)
{
}

TAheadFetches::~TAheadFetches()
{
    // The fetches are destroyed before their folder is removed.
    FFetches.clear(); // each stops and lets go of its file first
    if (!FState.TmpDLDir.trimmed().isEmpty())
        RemoveDirRecursive(IncludeTrailingBackslash(FState.TmpDLDir) + FolderName);
}

std::shared_ptr<TAheadFetches> TAheadFetches::OfRun(TInstallerState &State,
                                                   const TSourceSettings &Source)
{
    // The object is made only once per run state. Later calls return it even when Source differs.
    if (!State.Ahead)
        State.Ahead = std::make_shared<TAheadFetches>(Source, State);
    return State.Ahead;
}

void TAheadFetches::SetUpcoming(const QList<TAheadFile> &Files, int Connections)
{
    FUpcoming = Files;
    // A negative count is taken as zero, and with zero StartAfter starts nothing.
    FConnections = size_t(std::max(Connections, 0));
}

QString TAheadFetches::PathOf(size_t Connection, const QString &Name) const
{
    // Connection is counted from zero, but the folder number from one. Connection 0 fetching a.zip
    // lands in TmpDLDir\ZVOAhead\1\a.zip.
    return IncludeTrailingBackslash(FState.TmpDLDir) + FolderName + '\\'
         + QString::number(Connection + 1) + '\\' + Name;
}

bool TAheadFetches::UnderWay(const TAheadFile &File) const
{
    for (const TConnection &connection : FFetches)
        if (connection.Fetch->Holds(File.ServerPath, File.Name))
            return true;
    return false;
}

void TAheadFetches::StartAfter(const QString &ServerPath, const QString &Name)
{
    // What comes up to this turn is past.
    for (qsizetype i = 0; i < FUpcoming.size(); ++i)
        if (FUpcoming.at(i).ServerPath == ServerPath
            && QString::compare(FUpcoming.at(i).Name, Name, Qt::CaseInsensitive) == 0) {
            FUpcoming.remove(0, i + 1);
            break;
        }
    // After an abort the list is still cut, but nothing new starts.
    if (FState.Abort)
        return;
    for (const TAheadFile &file : FUpcoming) {
        if (UnderWay(file))
            continue;
        size_t free = 0;
        // Finds the first connection within the limit that is idle or not yet made. With a limit
        // of 2, one connection made and busy, free stops at 1, so a second connection is made.
        // With both busy, free reaches 2 and StartAfter returns, leaving the rest of the files for
        // a later call.
        while (free < FConnections && free < FFetches.size() && !FFetches[free].Fetch->Idle())
            ++free;
        if (free >= FConnections)
            return;
        if (free == FFetches.size()) {
            FFetches.emplace_back();
            FFetches.back().Fetch = std::make_unique<TFetchAhead>(FSource, FState.Listings);
        }
        const QString path = file.LocalPath.isEmpty() ? PathOf(free, file.Name) : file.LocalPath;
        // If the folder cannot be made, StartAfter returns and the remaining files start nothing.
        if (!ForceDirectories(ExtractFilePath(path)))
            return;
        // An idle connection's last file was told in full when it was taken or dropped.
        TConnection &connection = FFetches[free];
        connection.Name = file.Name;
        connection.Path = path;
        // Counting starts again from zero for the new file.
        connection.Counted = 0;
        connection.Fetch->Start(file.ServerPath, file.Name, path, file.Sha256, file.Durability);
    }
}

bool TAheadFetches::Take(const QString &ServerPath, const QString &Name,
                         const QString &LocalPath, const std::function<bool()> &Wait)
{
    // Only the first connection that holds the file is used.
    for (TConnection &connection : FFetches) {
        if (!connection.Fetch->Holds(ServerPath, Name))
            continue;
        const bool arrived = connection.Fetch->Take(Wait);
        Tally(); // its last bytes, before its turn is over
        if (!arrived)
            return false;
        const QString fetched = connection.Path;
        // A file that already landed at LocalPath is not moved. If the rename fails, the fetched
        // copy is deleted and false tells the turn to fetch the file itself.
        if (fetched == LocalPath || RenameFile(fetched, LocalPath))
            return true;
        RemoveFile(fetched);
        return false;
    }
    return false;
}

void TAheadFetches::Drop()
{
    for (const TConnection &connection : FFetches)
        connection.Fetch->Drop();
    Tally(); // what came before they stopped counts towards the speed
}

void TAheadFetches::Tally()
{
    // Only growth is told. With Counted 100 and Received 250, 150 bytes go to the meter and
    // Counted becomes 250. If Received is lower than Counted, nothing is told and Counted follows
    // it down.
    for (TConnection &connection : FFetches) {
        const qint64 received = connection.Fetch->Received();
        if (received > connection.Counted)
            FState.Meter.TransferredAhead(connection.Name, received - connection.Counted);
        connection.Counted = received;
    }
}

} // namespace zvo
