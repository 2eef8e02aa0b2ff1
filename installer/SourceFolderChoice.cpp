/*
 * Asks a Yes/No question that defaults to Yes and, on Yes, opens a folder picker that cannot
 * create folders; the chosen folder comes back trimmed.
 */
#include "SourceFolderChoice.h"

#include "Helpers.h"
#include "WinPath.h"

namespace zvo {

const QString SourceFolderQuestion =
    QStringLiteral("Install from a folder holding a copy of the release instead?\r"
                   "For example a USB drive, a network share, or an offline copy made with "
                   "--download-only.");
const QString SourceFolderCaption = QStringLiteral("Folder holding a copy of the release");

std::optional<QString> AskForSourceFolder()
{
    const TModalResult answer = ShowMessageDlg(SourceFolderQuestion,
                                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                               TMsgDlgBtn::mbYes, TMsgDlgType::mtConfirmation);
    // Any answer other than Yes, including closing the dialog, gives nothing.
    if (answer != mrYes)
        return std::nullopt;
    TFolderRequest request;
    request.Caption = SourceFolderCaption;
    // A copy is read, never made here: a new, empty folder could hold none.
    request.AllowNewFolder = false;
    const std::optional<QString> folder = TDialogs::BrowseForFolder(request);
    // A blank or whitespace-only choice counts as a cancel; the returned path is trimmed of the
    // same spaces.
    if (!folder || TrimText(*folder).isEmpty())
        return std::nullopt;
    return TrimText(*folder);
}

} // namespace zvo
