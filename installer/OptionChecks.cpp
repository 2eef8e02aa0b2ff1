#include "OptionChecks.h"

#include "CatalogsPage.h"
#include "DirectoryEdit.h"
#include "Drives.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "InstallerWindow.h"
#include "RootDirs.h"
#include "WelcomePage.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace zvo {

namespace {

const QString kOwnFolder = QStringLiteral(
    "\rChoose a directory of its own: it is emptied during the installation and deleted with "
    "everything in it at the end.");

} // namespace

const QString TOptionChecks::TmpDirCreateError =
    QStringLiteral("Unable to find/create temporary download directory");
const QString TOptionChecks::TmpDirEmptyError =
    QStringLiteral("No temporary download directory is given.") + kOwnFolder;
const QString TOptionChecks::TmpDirDriveRootError = QStringLiteral(
    "The temporary download directory %1 is a drive's root or holds one.") + kOwnFolder;
const QString TOptionChecks::TmpDirRootDirError = QStringLiteral(
    "The temporary download directory %1 is the v12 or v10 root directory or holds one of them.")
    + kOwnFolder;
const QString TOptionChecks::TmpDirHomeError = QStringLiteral(
    "The temporary download directory %1 is your home directory or holds it.") + kOwnFolder;
const QString TOptionChecks::TmpDirProgramError = QStringLiteral(
    "The temporary download directory %1 is the installer's directory or holds it.") + kOwnFolder;
const QString TOptionChecks::TmpDirNotEmptyQuestion = QStringLiteral(
    "The temporary directory has one or more files or folders\rThe files, folders AND directory "
    "will be deleted when the installation finishes.\r");
const QString TOptionChecks::NewFolderQuestion =
    QStringLiteral("The directory %1 does not exist.\rCreate it?");
const QString TOptionChecks::NewFolderError = QStringLiteral("Unable to create directory %1");

namespace {

// The host folder a Windows path names, links resolved where it exists, so that two names of
// one folder (through two drives, or a link) compare equal. Empty for an unmapped drive.
QString RealFolder(const QString &winPath)
{
    const QString host = HostPath(ExpandFileName(IncludeTrailingBackslash(winPath)));
    if (host.isEmpty())
        return QString();
    const QString canonical = QFileInfo(host).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? host : canonical);
}

// Whether Outer is Inner or one of its parents; names compare as Windows compares them.
bool Holds(const QString &outer, const QString &inner)
{
    if (outer.isEmpty() || inner.isEmpty())
        return false;
    if (outer.compare(inner, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = outer.endsWith('/') ? outer : outer + '/';
    return inner.startsWith(prefix, Qt::CaseInsensitive);
}

bool HoldsAny(const QString &outer, const QStringList &winPaths)
{
    for (const QString &path : winPaths) {
        if (!TrimText(path).isEmpty() && Holds(outer, RealFolder(TrimText(path))))
            return true;
    }
    return false;
}

bool IsEmptyFolder(const QString &dir)
{
    return ListFiles(dir, QStringLiteral("*"), true).isEmpty()
           && ListDirectories(dir, true).isEmpty();
}

QString FieldCaption(const TDirectoryEdit &Field)
{
    const QString label = Field.Label()->text();
    return label.isEmpty() ? QStringLiteral("Select Directory") : label;
}

} // namespace

std::optional<QString> PickFolder(const QString &Caption, const QString &Initial)
{
    TFolderRequest request;
    request.Caption = Caption;
    request.AllowNewFolder = true;
    request.InitialFolder = Initial;
    const std::optional<QString> picked = TDialogs::BrowseForFolder(request);
    if (!picked || TrimText(*picked).isEmpty())
        return std::nullopt;
    const QString dir = IncludeTrailingBackslash(TrimText(*picked));
    if (DirectoryExists(dir))
        return dir;
    const TModalResult create = ShowMessageDlg(TOptionChecks::NewFolderQuestion.arg(dir),
                                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                               TMsgDlgBtn::mbYes, TMsgDlgType::mtConfirmation);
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
    Field.setText(dir.value_or(QString()));
}

bool TOptionChecks::ValidateOptions()
{
    const QString text = TrimText(w.WelcomePage().TempDir());
    const QString dir = IncludeTrailingBackslash(text);
    if (!CheckTempDir(text))
        return false;
    if (!ForceDirectories(dir)) {
        ShowErrorDlg(TmpDirCreateError);
        return false;
    }
    if (!IsEmptyFolder(dir)) {
        const TModalResult answer = ShowCaptionDlg(
            TmpDirNotEmptyQuestion, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel,
            {QStringLiteral("Continue"), QStringLiteral("Cancel")});
        if (answer != mrOk)
            return false;
    }
    // Only a folder the user let go of: the window deletes TmpDLDir with all it holds.
    w.State().TmpDLDir = dir;
    return CheckCatalogs();
}

bool TOptionChecks::CheckTempDir(const QString &Text) const
{
    if (Text.isEmpty()) {
        ShowErrorDlg(TmpDirEmptyError);
        return false;
    }
    const QString dir = IncludeTrailingBackslash(Text);
    if (IsDriveRoot(ExpandFileName(dir))) {
        ShowErrorDlg(QString(TmpDirDriveRootError).arg(dir));
        return false;
    }
    const QString real = RealFolder(dir);
    const struct {
        QStringList Folders;
        const QString &Message;
    } kept[] = {
        {TDriveTable::Instance().LogicalDrives(), TmpDirDriveRootError},
        {{TrimText(w.WelcomePage().V12Directory()), TrimText(w.WelcomePage().V10Directory()), ZVORootDir},
         TmpDirRootDirError},
        {{WindowsPath(QDir::homePath())}, TmpDirHomeError},
        {{w.ProgramFolder()}, TmpDirProgramError},
    };
    for (const auto &k : kept) {
        if (HoldsAny(real, k.Folders)) {
            ShowErrorDlg(QString(k.Message).arg(dir));
            return false;
        }
    }
    return true;
}

bool TOptionChecks::CheckCatalogs() const
{
    using TCatalog = TCatalogsPage::TCatalog;
    const TCatalogsPage &catalogs = w.CatalogsPage();
    if (!catalogs.CatalogsTicked())
        return true;
    const struct {
        TCatalog Catalog;
        const char *Name;
    } rows[] = {
        {TCatalog::RIZOV3, "RIZOV3"}, {TCatalog::CMC15, "CMC-15"}, {TCatalog::UCAC4, "UCAC4"},
        {TCatalog::ATLAS, "ATLAS"},   {TCatalog::APASS, "APASS"},  {TCatalog::DVDISO, "V10 ISO"},
    };
    for (const auto &row : rows) {
        if (catalogs.Ticked(row.Catalog) && TrimText(catalogs.Folder(row.Catalog)).isEmpty()) {
            ShowErrorDlg(QStringLiteral("Invalid %1 path. Create it, uncheck box, and/or leave path blank")
                             .arg(QLatin1String(row.Name)));
            return false;
        }
    }
    return true;
}

} // namespace zvo
