#pragma once
// Mounting the family's ISO disk images as drives and dismounting them again: the system's
// disk-image commands run from two small batch files through the console runner, and each
// wait gives up after a time-out while the owner's window stays responsive. On a system
// without those commands an image is "mounted" by extracting it into a folder beside it that
// the drive table maps to a free letter (see ISOMountDismount.cpp).
#include "ConsoleRunner.h"

#include <QString>
#include <QTimer>
#include <map>
#include <memory>

namespace zvo {

// What the helper needs from the window that owns it. The catalogs layer has no widgets, so
// the window lends its input loop, its cursor and the family's modeless message window.
class TISOMountOwner {
public:
    virtual ~TISOMountOwner() = default;
    // Lets the window process pending messages: the only place a wait takes input.
    virtual void ProcessMessages() = 0;
    // The hourglass while a command runs, then the default cursor.
    virtual void SetBusyCursor(bool Busy) = 0;
    // ClearMounts' message window (TfrmModlessMsg): shown with its title label in 12 pt bold;
    // a new title is painted at once; closing frees it.
    virtual void ShowMessageWindow(const QString &Title) = 0;
    virtual void SetMessageTitle(const QString &Title) = 0;
    virtual void CloseMessageWindow() = 0;
};

// How long a wait lasts: TimeOutCount ticks of TickMs each. Tests shorten it.
struct TISOTimeOut {
    int Count = 10;
    int TickMs = 1000;
};

class TISOMountDismount {
public:
    explicit TISOMountDismount(TISOMountOwner &AOwner, TISOTimeOut TimeOut = {});
    // Images this helper extracted and mapped are dropped with it: nothing else could reach
    // them once the process ends.
    ~TISOMountDismount();
    TISOMountDismount(const TISOMountDismount &) = delete;
    TISOMountDismount &operator=(const TISOMountDismount &) = delete;

    // Dismounts the family's temporary images (ZVORootDir + "TMP\ZVOATLAS.ISO" on a drive
    // holding "000", ZVORootDir + "TMP\UCAC4.ISO" on one holding "u4b") that are mounted.
    void ClearMounts();
    // True when the dismount command ended within the time-out.
    bool DismountISOImage(const QString &MountFile);
    // True when SearchDir is found at a drive's root, already or once the image is mounted;
    // WorkDir is then that root with trailing "\" (it means nothing when the result is false).
    bool MountISOImage(const QString &MountFile, const QString &SearchDir, QString &WorkDir);

    // The runner's reports and the timer's tick.
    void cmdMountNewLine(const QString &Line);
    void cmdMountTerminated(int ExitCode);
    void cmdMountExecuteError(const QString &Error);
    void Timer1Timer();

    TConsoleRunner &cmdMount() { return *FcmdMount; }

    bool Abort = false;     // cleared when a mount starts and after it; nothing reads it
    bool Mounting = false;  // a started command has not reported its end
    int TimeOutCount = 0;   // ticks left before a wait gives up

private:
    struct TMountedImage {
        QChar Letter;
        QString HostFolder; // made by this helper for the image, and only ever by it
    };

    // True when the command ended, false when the time ran out (the command is stopped).
    bool WaitForCommand();
    bool FindSearchDir(const QString &SearchDir, QString &WorkDir) const;
    void WriteBatchFile(const QString &FileName, const QString &Command,
                        const QString &MountFile) const;
    // The stand-ins for the disk-image commands on a system without them.
    void PrepareMount(const QString &MountFile);
    void FinishMount(const QString &MountFile, bool Mounted);
    void PrepareDismount(const QString &MountFile) const;
    void FinishDismount(const QString &MountFile);
    void DropMount(const QString &Key);

    TISOMountOwner &FOwner;
    TISOTimeOut FTimeOut;
    std::unique_ptr<TConsoleRunner> FcmdMount;
    std::unique_ptr<QTimer> FTimer1;
    bool FWaiting = false;
    int FExitCode = -1;           // of the last command; -1 when it did not start
    QString FPendingFolder;       // host folder made for the mount under way
    std::map<QString, TMountedImage> FMounted; // by the image's full path in upper case
};

} // namespace zvo
