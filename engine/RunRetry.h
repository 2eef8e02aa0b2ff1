#pragma once
// The run's way of trying a download again: the run state's pauses, input taken during them
// (a Stop ends the wait and the download), and each repeat in the log; and the run's sources,
// each move from one to the next in the log too.
#include "SourceRetry.h"

#include <memory>

namespace zvo {

class TAheadFetches;
class TInstallLog;
class TInstallerHost;
struct TInstallerState;

// The run's sources (State.Sources): those its front-end set from the settings, or else the
// download server alone over Server, the run's own connection.
TSourceChain &RunSources(TInstallerState &State, TFtpClient &Server);
TSourceRetry RunSourceRetry(TFtpClient &Server, TInstallerState &State, TInstallerHost &Host,
                            TInstallLog &Log);
// ServerDir's listing, made once per run whichever step or connection asks first. False when
// the first source left lists no folders (a web server): the log says so once per folder,
// and the caller asks for the files by their names.
bool ListRunFolder(const QString &ServerDir, QList<TFtpListItem> &Items, TFtpClient &Server,
                   TInstallerState &State, TInstallerHost &Host, TInstallLog &Log);
// The run's early fetches (State.Ahead), over the first of its sources left; none when no
// source is left.
std::shared_ptr<TAheadFetches> RunAheadFetches(TInstallerState &State, TFtpClient &Server);
// Where there is a choice of sources: "Docs.zip came from https://mirror.example.org/zvo/".
void LogSourceOf(const QString &File, const TSourceRetry &Retry, TInstallerState &State,
                 TInstallLog &Log);
// The same for a file the early fetches brought.
void LogSourceOf(const QString &File, const TAheadFetches &Ahead, TInstallerState &State,
                 TInstallLog &Log);

} // namespace zvo
