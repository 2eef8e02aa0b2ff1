#include "RunRetry.h"

#include "InputPacer.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"

#include <memory>

namespace zvo {

namespace {

TSourceRetry::TPause PauseOf(TInstallerState &State, TInstallerHost &Host)
{
    auto pacer = std::make_shared<TInputPacer>(Host, State);
    return [pacer](qint64 ms) { return pacer->Wait(ms); };
}

TSourceRetry::TNote NoteOf(TInstallLog &Log)
{
    return [&Log](const QString &line) { Log.AddToLog(SP9 + line); };
}

} // namespace

TSourceChain &RunSources(TInstallerState &State, TFtpClient &Server)
{
    if (!State.Sources)
        State.Sources = std::make_shared<TSourceChain>(Server);
    return *State.Sources;
}

void LogSourceOf(const QString &File, const TSourceRetry &Retry, TInstallerState &State,
                 TInstallLog &Log)
{
    if (State.Sources && State.Sources->Count() > 1 && Retry.LastSource() >= 0)
        Log.AddToLog(SP9 + File + " came from " + State.Sources->Name(Retry.LastSource()));
}

TSourceRetry RunSourceRetry(TFtpClient &Server, TInstallerState &State, TInstallerHost &Host,
                            TInstallLog &Log)
{
    return TSourceRetry(RunSources(State, Server), State.Retry, PauseOf(State, Host),
                        NoteOf(Log));
}

} // namespace zvo
