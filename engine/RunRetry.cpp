/*
 * Builds the run's retry helper from the shared run state. The source chain is made once in
 * State.Sources and reused. Pauses go through an input pacer, so input is handled while waiting,
 * and notes go into the log, indented. ListRunFolder keeps listings, and folders that cannot be
 * listed, in State.Listings, so each folder is asked for only once.
 */
#include "RunRetry.h"

#include "AheadFetches.h"
#include "InputPacer.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"

#include <memory>

namespace zvo {

namespace {

TSourceRetry::TPause PauseOf(TInstallerState &State, TInstallerHost &Host)
{
    // The pacer is shared, so every copy of the pause function waits through the same pacer and
    // returns what its Wait returns.
    auto pacer = std::make_shared<TInputPacer>(Host, State);
    return [pacer](qint64 ms) { return pacer->Wait(ms); };
}

TSourceRetry::TNote NoteOf(TInstallLog &Log)
{
    // The log is captured by reference, so the note must not outlive it.
    return [&Log](const QString &line) { Log.AddToLog(SP9 + line); };
}

} // namespace

TSourceChain &RunSources(TInstallerState &State, TFtpClient &Server)
{
    // Made on the first call over that call's Server; later calls get the same chain whatever
    // Server they pass.
    if (!State.Sources)
        State.Sources = std::make_shared<TSourceChain>(Server);
    return *State.Sources;
}

bool ListRunFolder(const QString &ServerDir, QList<TFtpListItem> &Items, TFtpClient &Server,
                   TInstallerState &State, TInstallerHost &Host, TInstallLog &Log)
{
    // A kept listing comes first. A folder already found unlisted returns false without asking
    // again, so its log line is written only once.
    if (State.Listings.Find(ServerDir, Items))
        return true;
    if (State.Listings.Unlisted(ServerDir))
        return false;
    TSourceRetry retry = RunSourceRetry(Server, State, Host, Log);
    if (retry.List(ServerDir, Items)) {
        State.Listings.Keep(ServerDir, Items);
        return true;
    }
    State.Listings.KeepUnlisted(ServerDir);
    Log.AddToLog(SP6 + RunSources(State, Server).Name(retry.LastSource())
                 + " lists no folders: the files of " + ServerDir
                 + " are asked for by their names in the list");
    return false;
}

std::shared_ptr<TAheadFetches> RunAheadFetches(TInstallerState &State, TFtpClient &Server)
{
    const TSourceChain &sources = RunSources(State, Server);
    // NextLive(-1) gives the first source still live; -1 means none is left, and no early fetches
    // are made.
    const int first = sources.NextLive(-1);
    return first < 0 ? nullptr : TAheadFetches::OfRun(State, sources.Settings(first));
}

namespace {

void LogCameFrom(const QString &File, const QString &Source, TInstallerState &State,
                 TInstallLog &Log)
{
    // With a single source there is no choice to record, so nothing is logged.
    if (State.Sources && State.Sources->Count() > 1)
        Log.AddToLog(SP9 + File + " came from " + Source);
}

} // namespace

void LogSourceOf(const QString &File, const TSourceRetry &Retry, TInstallerState &State,
                 TInstallLog &Log)
{
    // A negative LastSource means the retry recorded no source, so nothing is logged.
    if (State.Sources && Retry.LastSource() >= 0)
        LogCameFrom(File, State.Sources->Name(Retry.LastSource()), State, Log);
}

void LogSourceOf(const QString &File, const TAheadFetches &Ahead, TInstallerState &State,
                 TInstallLog &Log)
{
    LogCameFrom(File, Ahead.SourceName(), State, Log);
}

TSourceRetry RunSourceRetry(TFtpClient &Server, TInstallerState &State, TInstallerHost &Host,
                            TInstallLog &Log)
{
    return TSourceRetry(RunSources(State, Server), State.Retry, PauseOf(State, Host),
                        NoteOf(Log));
}

} // namespace zvo
