/*
 * Small shared helpers: deleting files that match a mask, message boxes built as requests to the
 * dialog service, and making the programs folder and its SSL libraries known to the process.
 */
#include "Helpers.h"

#include "FileSystem.h"
#include "RootDirs.h"
#include "WinPath.h"

#include <QFile>
#include <dlfcn.h>

namespace zvo {

void DeleteFiles(const QString &Dir, const QString &Mask)
{
    // The name is appended directly to Dir, so Dir needs its trailing separator.
    for (const TSearchRec &f : ListFiles(Dir, Mask))
        RemoveFile(Dir + f.Name);
}

TModalResult ShowMessageDlg(const QString &Msg, const TMsgDlgButtons &Buttons,
                            TMsgDlgBtn DefaultButton, TMsgDlgType Kind)
{
    TMessageRequest r;
    r.Text = Msg;
    r.Kind = Kind;
    r.Buttons = Buttons;
    r.DefaultButton = DefaultButton;
    return TDialogs::ShowMessage(r);
}

TModalResult ShowCaptionDlg(const QString &Msg, const TMsgDlgButtons &Buttons,
                            TMsgDlgBtn DefaultButton, const QStringList &Captions, TMsgDlgType Kind)
{
    TMessageRequest r;
    r.Text = Msg;
    r.Kind = Kind;
    r.Buttons = Buttons;
    r.DefaultButton = DefaultButton;
    // Captions beyond the number of buttons are dropped; fewer captions are passed as they are.
    r.Captions = Captions.mid(0, Buttons.size());
    return TDialogs::ShowMessage(r);
}

void ShowErrorDlg(const QString &Msg)
{
    ShowMessageDlg(Msg, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
}

bool CheckSSLLibraries()
{
    // With a blank programs folder nothing is loaded and the result is false. Otherwise the result
    // is true whatever dlopen returns.
    if (TrimText(ZVOProgramsDir).isEmpty())
        return false;
    for (const char *name : {"libeay32.dll", "ssleay32.dll"}) {
        // A library with no host path is passed over.
        const QString host = HostPath(ZVOProgramsDir + name);
        if (!host.isEmpty()) // stays loaded for the life of the process when it loads at all
            dlopen(QFile::encodeName(host).constData(), RTLD_NOW | RTLD_GLOBAL);
    }
    return true;
}

void AddProgramsDirToPath()
{
    if (TrimText(ZVOProgramsDir).isEmpty())
        return;
    const QString dir = HostPath(ZVOProgramsDir);
    if (dir.isEmpty())
        return;
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    // A plain substring test: a folder whose text already appears anywhere in PATH is not added
    // again.
    if (path.contains(dir))
        return;
    // An empty PATH gets the folder alone: a leading separator would add the current folder.
    qputenv("PATH", (path.isEmpty() ? dir : path + ':' + dir).toLocal8Bit());
}

} // namespace zvo
