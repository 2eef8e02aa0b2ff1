/*
 * Mounts and dismounts disk images by running a small batch file through a console runner, then
 * waiting while the owner's messages are pumped. A wait ends when the runner reports the command's
 * end, which clears Mounting, or when the timer has counted TimeOutCount down. MountISOImage and
 * DismountISOImage each write their batch file, call a Prepare hook, wait, then call a Finish
 * hook; on Windows the hooks do nothing. FWaiting blocks a second command from starting while a
 * wait pumps messages. FMounted records each image this helper extracted and mapped to a letter.
 */
#include "ISOMountDismount.h"

#include "Drives.h"
#include "Error.h"
#include "FileReplace.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "RootDirs.h"
#include "StringList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

// Where the system has no disk-image commands (POSIX), each batch file gets a shell-script
// twin beside it that the console runner runs in its place. The mount twin extracts the
// image with bsdtar into a new folder beside the image; when it ends well, the helper maps
// the first free letter from D: to that folder. The dismount twin only checks the image is
// mounted; when it ends well, the helper removes the letter and the folder. The helper only
// ever removes a folder it made itself for an image.

namespace zvo {

namespace {

const QString MountBatch = QStringLiteral("mountiso.bat");
const QString DismountBatch = QStringLiteral("unmountiso.bat");
const QString MountTwin = QStringLiteral("mountiso.sh");
const QString DismountTwin = QStringLiteral("unmountiso.sh");

// A wait slice: about 9 ticks of 55 ms, the window's messages dispatched all along.
constexpr int SliceMs = 495;
// The sleep between message pumps while the command is still running.
constexpr int PollMs = 10;

QString imageKey(const QString &MountFile)
{
    // Full path in upper case, so different spellings of the same image share one FMounted key.
    return ExpandFileName(MountFile).toUpper();
}

#ifndef Q_OS_WIN
QByteArray shellQuoted(const QString &hostPath)
{
    QByteArray bytes = QFile::encodeName(hostPath);
    // Each ' becomes '\'', so a'b ends up as 'a'\''b', safe inside single quotes.
    bytes.replace("'", "'\\''");
    return "'" + bytes + "'";
}

void writeTwin(const QString &FileName, const QByteArray &Body)
{
    const QByteArray script = "#!/bin/sh\n" + Body + "\n";
    if (!ReplaceFileContents(FileName, script))
        throw EZVOError(QStringLiteral("Cannot create file \"") + ExpandFileName(FileName) + "\"");
}

QByteArray failing(const char *message)
{
    // The message goes to stderr and the script exits with 1; the non-zero exit code makes the
    // mount or dismount count as failed.
    return QByteArray("echo '") + message + "' >&2\nexit 1";
}
#endif

// Sets the owner's busy state for the length of a wait, and undoes it also when an error
// leaves the wait.
class TWaitScope {
public:
    TWaitScope(TISOMountOwner &Owner, QTimer &Timer, bool &Waiting)
        : FOwner(Owner), FTimer(Timer), FWaiting(Waiting)
    {
        // FWaiting is set before anything else, so a MountISOImage or DismountISOImage reached
        // through ProcessMessages returns false at once.
        FWaiting = true;
        FTimer.start();
        FOwner.SetBusyCursor(true);
    }
    ~TWaitScope()
    {
        // Runs on a normal return and when an exception leaves the wait.
        FTimer.stop();
        FOwner.SetBusyCursor(false);
        FWaiting = false;
    }

private:
    TISOMountOwner &FOwner;
    QTimer &FTimer;
    bool &FWaiting;
};

} // namespace

TISOMountDismount::TISOMountDismount(TISOMountOwner &AOwner, TISOTimeOut TimeOut)
    : FOwner(AOwner), FTimeOut(TimeOut), FcmdMount(std::make_unique<TConsoleRunner>()),
      FTimer1(std::make_unique<QTimer>())
{
    // Each tick lowers TimeOutCount by one; the default is 10 ticks of 1000 ms.
    FTimer1->setInterval(FTimeOut.TickMs);
    QObject::connect(FTimer1.get(), &QTimer::timeout, FTimer1.get(), [this] { Timer1Timer(); });
    FcmdMount->OnExecuteError = [this](const QString &Error) { cmdMountExecuteError(Error); };
    FcmdMount->OnNewLine = [this](const QString &Line) { cmdMountNewLine(Line); };
    FcmdMount->OnTerminated = [this](int ExitCode) { cmdMountTerminated(ExitCode); };
}

TISOMountDismount::~TISOMountDismount()
{
    // Timer and runner are stopped first, so no callback touches members that are being torn down.
    FTimer1->stop();
    FcmdMount->Stop();
    // The folder of a mount that was under way when the helper was destroyed.
    if (!FPendingFolder.isEmpty())
        QDir(FPendingFolder).removeRecursively();
    while (!FMounted.empty())
        DropMount(FMounted.begin()->first);
}

void TISOMountDismount::cmdMountNewLine(const QString &) {}

void TISOMountDismount::cmdMountTerminated(int ExitCode)
{
    // Clearing Mounting is what ends the loop in WaitForCommand.
    FExitCode = ExitCode;
    Mounting = false;
}

void TISOMountDismount::cmdMountExecuteError(const QString &)
{
    // -1 marks a command that never started, so the caller's exit-code check fails.
    FExitCode = -1;
    Mounting = false;
}

void TISOMountDismount::Timer1Timer()
{
    // Can go below zero; the wait only checks that it is still at least 1.
    --TimeOutCount;
}

bool TISOMountDismount::WaitForCommand()
{
    TWaitScope scope(FOwner, *FTimer1, FWaiting);
    // Reset so an earlier command's exit code cannot pass for this one's.
    FExitCode = -1;
    FcmdMount->Execute();
    try {
        do {
            QElapsedTimer slice;
            slice.start();
            // Pumps messages for up to one slice, then the outer loop checks the tick count. With
            // Count 10 and TickMs 1000, a wait gives up about 10 s after it starts, rounded up to
            // a slice.
            while (Mounting && slice.elapsed() < SliceMs) {
                FOwner.ProcessMessages();
                if (Mounting)
                    QThread::msleep(PollMs);
            }
            // One more pump, so an end reported right at the end of the slice is seen before the
            // count is checked.
            FOwner.ProcessMessages();
            if (!Mounting)
                return true;
        } while (TimeOutCount >= 1);
    } catch (...) {
        // The command is stopped and Mounting cleared before re-throwing, so no stale state is
        // left for the next call.
        FcmdMount->Stop();
        Mounting = false;
        throw;
    }
    // One command at a time: the late one goes, so that its end cannot end the next wait.
    FcmdMount->Stop();
    Mounting = false;
    return false;
}

bool TISOMountDismount::FindSearchDir(const QString &SearchDir, QString &WorkDir) const
{
    for (const QString &root : TDriveTable::Instance().LogicalDrives()) {
        // WorkDir keeps the last root tried even when nothing is found.
        WorkDir = root;
        if (DirectoryExists(WorkDir + SearchDir))
            return true;
    }
    return false;
}

void TISOMountDismount::WriteBatchFile(const QString &FileName, const QString &Command,
                                       const QString &MountFile) const
{
    std::unique_ptr<TStringList> lines = NewStringList();
    lines->append(QStringLiteral("@echo off"));
    // For example: powershell Mount-DiskImage -ImagePath "C:\path\IMAGE.ISO".
    lines->append(QStringLiteral("powershell ") + Command + " -ImagePath \"" + MountFile + "\"");
    if (!lines->SaveToFile(FileName))
        throw EZVOError(QStringLiteral("Cannot create file \"") + ExpandFileName(FileName) + "\"");
}

bool TISOMountDismount::MountISOImage(const QString &MountFile, const QString &SearchDir,
                                      QString &WorkDir)
{
    WorkDir.clear();
    // SearchDir is already reachable on a drive, so no command is run.
    if (FindSearchDir(SearchDir, WorkDir))
        return true;
    if (FWaiting) // called from inside a wait: the runner is busy
        return false;
    Abort = false;
    Mounting = true;
    TimeOutCount = FTimeOut.Count;
    // The batch file is written on every system; on POSIX the twin written by PrepareMount runs in
    // its place.
    WriteBatchFile(MountBatch, QStringLiteral("Mount-DiskImage"), MountFile);
    PrepareMount(MountFile);
    FcmdMount->SetCommandLine(MountBatch);
    bool ended = false;
    try {
        ended = WaitForCommand();
    } catch (...) {
        // With ended false, FinishMount deletes the folder made for this mount.
        FinishMount(MountFile, false);
        throw;
    }
    Abort = false;
    // The mount counts only when the command ended with exit code 0; otherwise FinishMount removes
    // the folder.
    FinishMount(MountFile, ended && FExitCode == 0);
    // Only a time-out gets this box; a command that failed falls through to FindSearchDir, which
    // decides the result.
    if (!ended) {
        ShowErrorDlg(QStringLiteral("Timeout waiting to mount ISO image\rIf you see it available "
                                    "in Windows Explorer, mount the ISO image, and then copy the "
                                    "files to the intended location"));
        return false;
    }
    return FindSearchDir(SearchDir, WorkDir);
}

bool TISOMountDismount::DismountISOImage(const QString &MountFile)
{
    if (FWaiting)
        return false;
    WriteBatchFile(DismountBatch, QStringLiteral("Dismount-DiskImage"), MountFile);
    PrepareDismount(MountFile);
    FcmdMount->SetCommandLine(DismountBatch);
    TimeOutCount = FTimeOut.Count;
    Mounting = true;
    const bool ended = WaitForCommand();
    // The mount is dropped only on exit code 0, yet the result reports only that the command
    // ended.
    if (ended && FExitCode == 0)
        FinishDismount(MountFile);
    return ended;
}

void TISOMountDismount::ClearMounts()
{
    struct TCloseWindow {
        TISOMountOwner &Owner;
        // The window is closed even when a dismount throws.
        ~TCloseWindow() { Owner.CloseMessageWindow(); }
    };
    FOwner.ShowMessageWindow(QStringLiteral("Checking for temporary ISO mounts"));
    TCloseWindow closeWindow{FOwner};
    const QStringList drives = TDriveTable::Instance().LogicalDrives();
    // Walks the drive list from its last entry to its first.
    for (auto it = drives.crbegin(); it != drives.crend(); ++it) {
        const QString &root = *it;
        QString image;
        // A root holding "000" is taken as the ATLAS image and one holding "u4b" as the UCAC4
        // image; other drives are skipped.
        if (DirectoryExists(root + "000"))
            image = ZVORootDir + "TMP\\ZVOATLAS.ISO";
        else if (DirectoryExists(root + "u4b"))
            image = ZVORootDir + "TMP\\UCAC4.ISO";
        if (image.isEmpty())
            continue;
        FOwner.SetMessageTitle(QStringLiteral("Dismounting ") + root);
        DismountISOImage(image);
    }
}

#ifdef Q_OS_WIN

void TISOMountDismount::PrepareMount(const QString &) {}
void TISOMountDismount::FinishMount(const QString &, bool) {}
void TISOMountDismount::PrepareDismount(const QString &) const {}
void TISOMountDismount::FinishDismount(const QString &) {}
// FMounted is never filled on Windows, so this only erases.
void TISOMountDismount::DropMount(const QString &Key) { FMounted.erase(Key); }

#else

void TISOMountDismount::PrepareMount(const QString &MountFile)
{
    FPendingFolder.clear();
    // FPendingFolder stays empty, so FinishMount does nothing for a repeated mount.
    if (FMounted.count(imageKey(MountFile))) {
        writeTwin(MountTwin, failing("The image is already mounted"));
        return;
    }
    const QString image = HostPath(MountFile);
    const QFileInfo info(image);
    if (image.isEmpty() || !info.exists() || info.isDir()) {
        writeTwin(MountTwin, failing("The image file does not exist"));
        return;
    }
    // Qt replaces XXXXXX with random characters, for example "/data/ZVOATLAS.ISO.mount-ab12Cd",
    // beside the image.
    QTemporaryDir folder(info.absolutePath() + '/' + info.fileName() + ".mount-XXXXXX");
    if (!folder.isValid()) {
        writeTwin(MountTwin, failing("No folder can be made for the image"));
        return;
    }
    // The folder must outlive this QTemporaryDir; from here on FPendingFolder owns it.
    folder.setAutoRemove(false);
    FPendingFolder = folder.path();
    // exec puts bsdtar in the shell's place, so its exit code becomes the script's.
    writeTwin(MountTwin, "exec bsdtar -xf " + shellQuoted(image) + " -C " +
                             shellQuoted(FPendingFolder));
}

void TISOMountDismount::FinishMount(const QString &MountFile, bool Mounted)
{
    const QString folder = FPendingFolder;
    // Cleared before use, so a second call for the same mount finds nothing to do.
    FPendingFolder.clear();
    if (folder.isEmpty())
        return;
    TDriveTable &table = TDriveTable::Instance();
    if (Mounted) {
        // Letters D through Y are tried in order; when all are taken, the folder is deleted below.
        for (char letter = 'D'; letter <= 'Y'; ++letter) {
            if (table.HostFolder(QChar(letter)).isEmpty()) {
                table.SetDrive(QChar(letter), folder);
                FMounted[imageKey(MountFile)] = TMountedImage{QChar(letter), folder};
                return;
            }
        }
    }
    QDir(folder).removeRecursively(); // made above for this image; nothing else is in it
}

void TISOMountDismount::PrepareDismount(const QString &MountFile) const
{
    // The dismount succeeds only for an image recorded in FMounted.
    writeTwin(DismountTwin, FMounted.count(imageKey(MountFile))
                                ? QByteArray("exit 0")
                                : failing("The image is not mounted"));
}

void TISOMountDismount::FinishDismount(const QString &MountFile)
{
    const QString key = imageKey(MountFile);
    if (FMounted.count(key))
        DropMount(key);
}

void TISOMountDismount::DropMount(const QString &Key)
{
    // The entry is copied out before erase destroys it.
    const TMountedImage mounted = FMounted.at(Key);
    FMounted.erase(Key);
    TDriveTable &table = TDriveTable::Instance();
    // The letter may have been given to another folder since; that mapping is not ours.
    if (table.HostFolder(mounted.Letter) == QDir::cleanPath(mounted.HostFolder))
        table.RemoveDrive(mounted.Letter);
    // The folder is removed even when the letter is left in place.
    QDir(mounted.HostFolder).removeRecursively();
}

#endif

} // namespace zvo
