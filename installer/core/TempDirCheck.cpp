/*
 * Checks what the window and the console both test before a run: the temporary download folder,
 * and ticked catalogs without a folder. TempDirProblem refuses an empty entry, a drive root, and
 * then a folder that is, or holds, a drive, one of the given root folders, the home folder or the
 * program folder. It compares resolved host paths, through RealFolder and Holds,
 * case-insensitively. Each message is filled with the folder as typed, with a trailing backslash.
 */
#include "TempDirCheck.h"

#include "Drives.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace zvo {

namespace {

const QString OwnFolder = QStringLiteral(
    "\rChoose a directory of its own: it is emptied during the installation and deleted with "
    "everything in it at the end.");

// The host folder a Windows path names, links resolved where it exists, so that two names of
// one folder (through two drives, or a link) compare equal. Empty for an unmapped drive.
QString RealFolder(const QString &winPath)
{
    // A path on an unmapped drive gives an empty result, and Holds is then false, so such a folder
    // passes the comparisons.
    const QString host = HostPath(ExpandFileName(IncludeTrailingBackslash(winPath)));
    if (host.isEmpty())
        return QString();
    const QString canonical = QFileInfo(host).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist yet, so the cleaned host path is
    // compared instead.
    return QDir::cleanPath(canonical.isEmpty() ? host : canonical);
}

// Whether Outer is Inner or one of its parents; names compare as Windows compares them.
bool Holds(const QString &outer, const QString &inner)
{
    if (outer.isEmpty() || inner.isEmpty())
        return false;
    if (outer.compare(inner, Qt::CaseInsensitive) == 0)
        return true;
    // The separator prefix keeps "/data/zvo" from holding "/data/zvo2".
    const QString prefix = outer.endsWith('/') ? outer : outer + '/';
    return inner.startsWith(prefix, Qt::CaseInsensitive);
}

bool HoldsAny(const QString &outer, const QStringList &winPaths)
{
    for (const QString &path : winPaths) {
        // Blank entries are skipped, so an empty root field never matches.
        if (!TrimText(path).isEmpty() && Holds(outer, RealFolder(TrimText(path))))
            return true;
    }
    return false;
}

} // namespace

const QString TTempDirTexts::CreateError =
    QStringLiteral("Unable to find/create temporary download directory");
const QString TTempDirTexts::EmptyError =
    QStringLiteral("No temporary download directory is given.") + OwnFolder;
const QString TTempDirTexts::DriveRootError = QStringLiteral(
    "The temporary download directory %1 is a drive's root or holds one.") + OwnFolder;
const QString TTempDirTexts::RootDirError = QStringLiteral(
    "The temporary download directory %1 is the v12 or v10 root directory or holds one of them.")
    + OwnFolder;
const QString TTempDirTexts::HomeError = QStringLiteral(
    "The temporary download directory %1 is your home directory or holds it.") + OwnFolder;
const QString TTempDirTexts::ProgramError = QStringLiteral(
    "The temporary download directory %1 is the installer's directory or holds it.") + OwnFolder;
const QString TTempDirTexts::NotEmptyQuestion = QStringLiteral(
    "The temporary directory has one or more files or folders\rThe files, folders AND directory "
    "will be deleted when the installation finishes.\r");

QString TempDirProblem(const QString &Text, const QStringList &RootDirs,
                       const QString &ProgramFolder)
{
    if (Text.isEmpty())
        return TTempDirTexts::EmptyError;
    const QString dir = IncludeTrailingBackslash(Text);
    // A drive root is caught from the text alone, before any drive mapping, so this also covers an
    // unmapped drive.
    if (IsDriveRoot(ExpandFileName(dir)))
        return QString(TTempDirTexts::DriveRootError).arg(dir);
    const QString real = RealFolder(dir);
    // The rows are tried in order and the first match gives the message. A temporary folder that
    // is the home folder and also holds the program folder gets HomeError.
    const struct {
        QStringList Folders;
        const QString &Message;
    } kept[] = {
        {TDriveTable::Instance().LogicalDrives(), TTempDirTexts::DriveRootError},
        {RootDirs, TTempDirTexts::RootDirError},
        {{WindowsPath(QDir::homePath())}, TTempDirTexts::HomeError},
        {{ProgramFolder}, TTempDirTexts::ProgramError},
    };
    for (const auto &k : kept) {
        if (HoldsAny(real, k.Folders))
            return QString(k.Message).arg(dir);
    }
    return QString();
}

bool IsEmptyFolder(const QString &Dir)
{
    // Both listings must be empty; a lone empty subfolder already makes the folder not empty.
    return ListFiles(Dir, QStringLiteral("*"), true).isEmpty()
           && ListDirectories(Dir, true).isEmpty();
}

QString CatalogPathProblem(const TRunOptions &Options)
{
    // With the catalogs category off, no catalog folder is checked.
    if (!Options.Catalogs)
        return QString();
    const struct {
        const TRunCatalog &Catalog;
        const char *Name;
    } rows[] = {
        {Options.RIZOV3, "RIZOV3"}, {Options.CMC15, "CMC-15"}, {Options.UCAC4, "UCAC4"},
        {Options.ATLAS, "ATLAS"},   {Options.APASS, "APASS"},  {Options.DVDISO, "V10 ISO"},
    };
    for (const auto &row : rows) {
        if (row.Catalog.Selected && TrimText(row.Catalog.Dir).isEmpty())
            return QStringLiteral("Invalid ") + QLatin1String(row.Name)
                 + QStringLiteral(" path. Create it, uncheck box, and/or leave path blank");
    }
    return QString();
}

} // namespace zvo
