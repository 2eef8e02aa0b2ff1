/*
 * Runs the folder pickers behind the folder fields and the checks made before a run is offered.
 * PickFolder opens the dialog at the nearest existing folder, trims the answer and creates a
 * missing folder after asking; SetDirectory and CatalogSelect differ only in what Cancel leaves in
 * the field. ValidateOptions checks the temporary folder against the root folders and the program
 * folder, creates it, asks before using one that holds files, records it as TmpDLDir, then checks
 * the catalog paths of the current choices.
 */
#include "OptionChecks.h"

#include "CatalogsPage.h"
#include "DirectoryEdit.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "InstallerWindow.h"
#include "RootDirs.h"
#include "TempDirCheck.h"
#include "WelcomePage.h"
#include "WinPath.h"

#include <QLabel>

namespace zvo {

// The temporary folder's texts are the checks' own, shared with the console.
const QString &TOptionChecks::TmpDirCreateError = TTempDirTexts::CreateError;
const QString &TOptionChecks::TmpDirEmptyError = TTempDirTexts::EmptyError;
const QString &TOptionChecks::TmpDirDriveRootError = TTempDirTexts::DriveRootError;
const QString &TOptionChecks::TmpDirRootDirError = TTempDirTexts::RootDirError;
const QString &TOptionChecks::TmpDirHomeError = TTempDirTexts::HomeError;
const QString &TOptionChecks::TmpDirProgramError = TTempDirTexts::ProgramError;
const QString &TOptionChecks::TmpDirNotEmptyQuestion = TTempDirTexts::NotEmptyQuestion;
const QString TOptionChecks::NewFolderQuestion =
    QStringLiteral("The directory %1 does not exist.\rCreate it?");
const QString TOptionChecks::NewFolderError = QStringLiteral("Unable to create directory %1");

namespace {

QString FieldCaption(const TDirectoryEdit &Field)
{
    const QString label = Field.Label()->text();
    // A field with an empty label still gives the dialog a caption.
    return label.isEmpty() ? QStringLiteral("Select Directory") : label;
}

// The nearest folder on the path that exists: given a missing folder, the picker opens in the
// program's own. With none, the path as it is.
QString StartFolder(const QString &path)
{
    if (path.isEmpty())
        return path;
    // From the path upwards: if "C:\A\B\" is missing and "C:\A\" exists, the result is "C:\A\".
    // The walk stops once ParentDir no longer shortens the path.
    for (QString dir = IncludeTrailingBackslash(path);; dir = ParentDir(dir)) {
        if (DirectoryExists(dir))
            return dir;
        if (ParentDir(dir) == dir)
            return path;
    }
}

} // namespace

std::optional<QString> PickFolder(const QString &Caption, const QString &Initial)
{
    TFolderRequest request;
    request.Caption = Caption;
    request.AllowNewFolder = true;
    request.InitialFolder = StartFolder(Initial);
    const std::optional<QString> picked = TDialogs::BrowseForFolder(request);
    // A blank or all-space answer counts as Cancel.
    if (!picked || TrimText(*picked).isEmpty())
        return std::nullopt;
    const QString dir = IncludeTrailingBackslash(TrimText(*picked));
    if (DirectoryExists(dir))
        return dir;
    const TModalResult create = ShowMessageDlg(TOptionChecks::NewFolderQuestion.arg(dir),
                                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                               TMsgDlgBtn::mbYes, TMsgDlgType::mtConfirmation);
    // No, like Cancel, gives nothing, and the caller decides what the field shows.
    if (create != mrYes)
        return std::nullopt;
    if (!ForceDirectories(dir)) {
        ShowErrorDlg(TOptionChecks::NewFolderError.arg(dir));
        return std::nullopt;
    }
    return dir;
}

void TOptionChecks::SetDirectory(TDirectoryEdit &Field)
{
    if (const std::optional<QString> dir = PickFolder(FieldCaption(Field), TrimText(Field.text())))
        Field.setText(*dir);
}

void TOptionChecks::CatalogSelect(TDirectoryEdit &Field)
{
    const std::optional<QString> dir = PickFolder(FieldCaption(Field), TrimText(Field.text()));
    // On Cancel the field is emptied, unlike SetDirectory.
    Field.setText(dir.value_or(QString()));
}

bool TOptionChecks::ValidateOptions()
{
    const QString text = TrimText(w.WelcomePage().TempDir());
    // The trimmed text goes to TempDirProblem; the form with a backslash is the one created,
    // tested and stored.
    const QString dir = IncludeTrailingBackslash(text);
    const QString problem = TempDirProblem(
        text, {w.WelcomePage().V12Directory(), w.WelcomePage().V10Directory(), ZVORootDir},
        w.ProgramFolder());
    if (!problem.isEmpty()) {
        ShowErrorDlg(problem);
        return false;
    }
    // Creating it first lets the emptiness test below run on a folder that exists.
    if (!ForceDirectories(dir)) {
        ShowErrorDlg(TmpDirCreateError);
        return false;
    }
    if (!IsEmptyFolder(dir)) {
        // Cancel is the default button, so Enter does not accept a folder that already holds
        // files.
        const TModalResult answer = ShowCaptionDlg(
            TmpDirNotEmptyQuestion, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel,
            {QStringLiteral("Continue"), QStringLiteral("Cancel")});
        if (answer != mrOk)
            return false;
    }
    // Only a folder the user let go of: the window deletes TmpDLDir with all it holds.
    w.State().TmpDLDir = dir;
    // The catalog check comes after TmpDLDir is set, so a false from it leaves TmpDLDir at this
    // folder. It reads the pages as they are now, through RunOptions.
    const QString catalogs = CatalogPathProblem(w.RunOptions());
    if (!catalogs.isEmpty()) {
        ShowErrorDlg(catalogs);
        return false;
    }
    return true;
}

} // namespace zvo
