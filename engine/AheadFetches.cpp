#include "AheadFetches.h"

#include "FileSystem.h"
#include "FtpFetchAhead.h"
#include "InstallerState.h"
#include "WinPath.h"

namespace zvo {

const QString TAheadFetches::FolderName = QStringLiteral("ZVOAhead");

TAheadFetches::TAheadFetches(const TFtpSettings &Settings, TInstallerState &State)
    : FSettings(Settings), FState(State)
{
}

TAheadFetches::~TAheadFetches()
{
    FFetches.clear(); // each stops and lets go of its file first
    if (!FState.TmpDLDir.trimmed().isEmpty())
        RemoveDirRecursive(IncludeTrailingBackslash(FState.TmpDLDir) + FolderName);
}

std::shared_ptr<TAheadFetches> TAheadFetches::OfRun(TInstallerState &State,
                                                   const TFtpSettings &Settings)
{
    if (!State.Ahead)
        State.Ahead = std::make_shared<TAheadFetches>(Settings, State);
    return State.Ahead;
}

void TAheadFetches::SetUpcoming(const QList<TAheadFile> &Files, int Connections)
{
    FUpcoming = Files;
    FConnections = size_t(std::max(Connections, 0));
}

QString TAheadFetches::PathOf(size_t Connection, const QString &Name) const
{
    return IncludeTrailingBackslash(FState.TmpDLDir) + FolderName + '\\'
         + QString::number(Connection + 1) + '\\' + Name;
}

bool TAheadFetches::UnderWay(const TAheadFile &File) const
{
    for (const auto &fetch : FFetches)
        if (fetch->Holds(File.ServerPath, File.Name))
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
    if (FState.Abort)
        return;
    for (const TAheadFile &file : FUpcoming) {
        if (UnderWay(file))
            continue;
        size_t free = 0;
        while (free < FConnections && free < FFetches.size() && !FFetches[free]->Idle())
            ++free;
        if (free >= FConnections)
            return;
        if (free == FFetches.size()) {
            FFetches.push_back(std::make_unique<TFtpFetchAhead>(FSettings, FState.Listings));
            FPaths.emplace_back();
        }
        const QString path = file.LocalPath.isEmpty() ? PathOf(free, file.Name) : file.LocalPath;
        if (!ForceDirectories(ExtractFilePath(path)))
            return;
        FPaths[free] = path;
        FFetches[free]->Start(file.ServerPath, file.Name, path, file.Sha256, file.Durability);
    }
}

bool TAheadFetches::Take(const QString &ServerPath, const QString &Name,
                         const QString &LocalPath, const std::function<bool()> &Wait)
{
    for (size_t i = 0; i < FFetches.size(); ++i) {
        if (!FFetches[i]->Holds(ServerPath, Name))
            continue;
        if (!FFetches[i]->Take(Wait))
            return false;
        const QString fetched = FPaths[i];
        if (fetched == LocalPath || RenameFile(fetched, LocalPath))
            return true;
        RemoveFile(fetched);
        return false;
    }
    return false;
}

void TAheadFetches::Drop()
{
    for (const auto &fetch : FFetches)
        fetch->Drop();
}

} // namespace zvo
