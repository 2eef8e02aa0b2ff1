/*
 * Holds the family's folder set in process-wide strings and moves it between ROOTDIRS.INI and the
 * disk. ReadRootDirs settles the root and the settings folder, either from a given folder or
 * through FindIniFilesDir's upward search. It then reads every key with defaults built from that
 * root, creates the whole tree and calls SaveRootDirs. SaveRootDirs writes every entry and calls
 * LoadRootDirs, which reads the file again with its own defaults, makes a smaller set of folders
 * and then sets up PATH or the SSL libraries. The program chosen through SetFamilyProgram changes
 * which keys the load reads and what it does last; both reads go through TSetReader, so each
 * folder value ends with a backslash, which createTree and forceUnder rely on when they append
 * sub-folder names.
 */
#include "RootDirs.h"

#include "Drives.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "IniFile.h"
#include "WinPath.h"

#include <vector>

namespace zvo {

// Empty until a read fills them; savedEntries pairs each one with its key, and ClearRootDirs
// empties them through that list.
QString ZVORootDir, ZVOAAVSODir, ZVOALCDEFDir, ZVOAnalysisDir, ZVOSarvelDir, ZVOChartsDir,
    ZVOCommonDir, ZVOTobrinDir, ZVODataDir, ZVODatabaseDir, ZVODocsDir, ZVODownloadsDir,
    ZVOSarvelExamplesDir, ZVOExportsDir, ZVOImagesDir, ZVOIniFilesDir, ZVOLogsDir, ZVOZVODir,
    ZVOKelmorDir, ZVOPlotsDir, ZVOProgramsDir, ZVOProgramsALCDEFDir, ZVOProgramsSarvelDir,
    ZVOProgramsExportV10Dir, ZVOProgramsExtractDir, ZVOProgramsExtractFile,
    ZVOProgramsImportV10Dir, ZVOProgramsInstallerDir, ZVOProgramsFendralDir,
    ZVOProgramsZVOATLASDLDir, ZVOProgramsKelmorDir, ZVOProgramsScripterDir,
    ZVOProgramsUtilitiesDir, ZVOScriptsDir, ZVOScopePosDir, ZVOUDataDir, ZVOUpdatesDir;

const QString DefaultZVORoot = "C:\\ZVOv12\\";

namespace {

TFamilyProgram &familyProgram()
{
    // A function-local static, so it holds Installer from its first use, even during another
    // file's static initialisation, until SetFamilyProgram changes it.
    static TFamilyProgram program = TFamilyProgram::Installer;
    return program;
}

bool isDatabaseCreator()
{
    return familyProgram() == TFamilyProgram::DatabaseCreator;
}

const QString Section = "ROOTDIRS";
const QString FileName = "ROOTDIRS.INI";

// The entries in the order they are saved.
struct Entry {
    const char *key;
    QString *value;
};
// Serves both SaveRootDirs and ClearRootDirs, so a value missing here is neither saved nor
// cleared. The installer folder is saved under ZVOProgramsInstallerDir, a key that only the load
// read takes.
const std::vector<Entry> &savedEntries()
{
    static const std::vector<Entry> entries = {
        {"ZVORootDir", &ZVORootDir},
        {"ZVOAAVSODir", &ZVOAAVSODir},
        {"ZVOALCDEFDir", &ZVOALCDEFDir},
        {"ZVOAnalysisDir", &ZVOAnalysisDir},
        {"ZVOSarvelDir", &ZVOSarvelDir},
        {"ZVOChartsDir", &ZVOChartsDir},
        {"ZVOCommonDir", &ZVOCommonDir},
        {"ZVOTobrinDir", &ZVOTobrinDir},
        {"ZVODataDir", &ZVODataDir},
        {"ZVODatabaseDir", &ZVODatabaseDir},
        {"ZVODocsDir", &ZVODocsDir},
        {"ZVODownloadsDir", &ZVODownloadsDir},
        {"ZVOSarvelExamplesDir", &ZVOSarvelExamplesDir},
        {"ZVOExportsDir", &ZVOExportsDir},
        {"ZVOImagesDir", &ZVOImagesDir},
        {"ZVOIniFilesDir", &ZVOIniFilesDir},
        {"ZVOLogsDir", &ZVOLogsDir},
        {"ZVOZVODir", &ZVOZVODir},
        {"ZVOKelmorDir", &ZVOKelmorDir},
        {"ZVOPlotsDir", &ZVOPlotsDir},
        {"ZVOProgramsDir", &ZVOProgramsDir},
        {"ZVOProgramsALCDEFDir", &ZVOProgramsALCDEFDir},
        {"ZVOProgramsSarvelDir", &ZVOProgramsSarvelDir},
        {"ZVOProgramsExportV10Dir", &ZVOProgramsExportV10Dir},
        {"ZVOProgramsExtractDir", &ZVOProgramsExtractDir},
        {"ZVOProgramsExtractFile", &ZVOProgramsExtractFile},
        {"ZVOProgramsImportV10Dir", &ZVOProgramsImportV10Dir},
        {"ZVOProgramsInstallerDir", &ZVOProgramsInstallerDir},
        {"ZVOProgramsFendralDir", &ZVOProgramsFendralDir},
        {"ZVOProgramsZVOATLASDLDir", &ZVOProgramsZVOATLASDLDir},
        {"ZVOProgramsKelmorDir", &ZVOProgramsKelmorDir},
        {"ZVOProgramsScripterDir", &ZVOProgramsScripterDir},
        {"ZVOProgramsUtilitiesDir", &ZVOProgramsUtilitiesDir},
        {"ZVOScriptsDir", &ZVOScriptsDir},
        {"ZVOScopePosDir", &ZVOScopePosDir},
        {"ZVOUDataDir", &ZVOUDataDir},
        {"ZVOUpdatesDir", &ZVOUpdatesDir},
    };
    return entries;
}

// One read of the set from a file: each value with its default, "\" appended.
class TSetReader {
public:
    // One TIniFile per read, so every key of one read comes from the same file.
    explicit TSetReader(const QString &file) : FIni(file) {}

    void Dir(QString &value, const QString &key, const QString &def)
    {
        // The backslash is added to a stored value as well as to a default, so root + "UData"
        // comes back as ...UData\.
        value = IncludeTrailingBackslash(FIni.ReadString(Section, key, def));
    }
    void File(QString &value, const QString &key, const QString &def)
    {
        // A file path, so no backslash is added.
        value = FIni.ReadString(Section, key, def);
    }

private:
    TIniFile FIni;
};

// The keys both reads take alike, in their order; `root` is the root at that moment.
void readCommonHead(TSetReader &r, const QString &root)
{
    // The root is passed in rather than taken from ZVORootDir, so every default of one read uses
    // the same root; the Tobrin folder read here later becomes the base of the scripts default.
    r.Dir(ZVOAAVSODir, "ZVOAAVSODir", root + "AAVSO\\");
    r.Dir(ZVOALCDEFDir, "ZVOALCDEFDir", root + "ALCDEF\\");
    r.Dir(ZVOAnalysisDir, "ZVOAnalysisDir", root + "AnalysisData\\");
    r.Dir(ZVOSarvelDir, "ZVOSarvelDir", root + "Sarvel\\");
    r.Dir(ZVOChartsDir, "ZVOChartsDir", root + "Charts\\");
    r.Dir(ZVOCommonDir, "ZVOCommonDir", root + "Common\\");
    r.Dir(ZVOTobrinDir, "ZVOTobrinDir", root + "Tobrin\\");
    r.Dir(ZVODataDir, "ZVODataDir", root + "Data\\");
    r.Dir(ZVODatabaseDir, "ZVODatabaseDir", root + "Databases\\");
    r.Dir(ZVODocsDir, "ZVODocsDir", root + "Docs\\");
    r.Dir(ZVODownloadsDir, "ZVODownloadsDir", root + "Downloads\\");
}

void readProgramsCommon(TSetReader &r, const QString &root)
{
    r.Dir(ZVOProgramsDir, "ZVOProgramsDir", root + "Programs\\");
    r.Dir(ZVOProgramsALCDEFDir, "ZVOProgramsALCDEFDir", root + "Programs\\ALCDEF\\");
    r.Dir(ZVOProgramsSarvelDir, "ZVOProgramsSarvelDir", root + "Programs\\Sarvel\\");
}

void readTreeBuilding(const QString &file)
{
    // The ZVORootDir key itself is not read here, so the root stays what ReadRootDirs set.
    const QString root = ZVORootDir;
    TSetReader r(file);
    readCommonHead(r, root);
    r.Dir(ZVOSarvelExamplesDir, "ZVOSarvelExamplesDir", root + "Examples\\Sarvel\\");
    // The exports folder hangs off the user-data folder, so that one is read first.
    r.Dir(ZVOUDataDir, "ZVOUDataDir", root + "UData");
    r.Dir(ZVOExportsDir, "ZVOExportsDir", ZVOUDataDir + "ImportsExports\\");
    r.Dir(ZVOImagesDir, "ZVOImagesDir", root + "Images\\");
    r.Dir(ZVOIniFilesDir, "ZVOIniFilesDir", root + "IniFiles\\");
    r.Dir(ZVOLogsDir, "ZVOLogsDir", root + "Logs\\");
    r.Dir(ZVOZVODir, "ZVOZVODir", root + "ZVOAvg\\");
    r.Dir(ZVOKelmorDir, "ZVOKelmorDir", root + "Kelmor\\");
    r.Dir(ZVOPlotsDir, "ZVOPlotsDir", root + "Plots\\");
    readProgramsCommon(r, root);
    r.Dir(ZVOProgramsExportV10Dir, "ZVOProgramsExportV10Dir", root + "Programs\\ExportV10\\");
    r.Dir(ZVOProgramsExtractDir, "ZVOProgramsExtractDir", root + "Programs\\Extract\\");
    r.File(ZVOProgramsExtractFile, "ZVOProgramsExtractFile",
           root + "Programs\\Extract\\Extract.exe");
    r.Dir(ZVOProgramsImportV10Dir, "ZVOProgramsImportV10Dir", root + "Programs\\ImportV10\\");
    // This read knows these two folders under older key names than the save writes.
    r.Dir(ZVOProgramsInstallerDir, "ZVOProgramsV12InstallerDir",
          root + "Programs\\ZVOV12Installer\\");
    r.Dir(ZVOProgramsFendralDir, "ZVOProgramsFendralDir", root + "Programs\\Fendral\\");
    r.Dir(ZVOProgramsZVOATLASDLDir, "ZVOProgramsZVOATLASDLV10Dir",
          root + "Programs\\ZVOATLASDL\\");
    r.Dir(ZVOProgramsKelmorDir, "ZVOProgramsKelmorDir", root + "Programs\\Kelmor\\");
    r.Dir(ZVOProgramsScripterDir, "ZVOProgramsScripterDir", root + "Programs\\Scripter\\");
    r.Dir(ZVOProgramsUtilitiesDir, "ZVOProgramsUtilitiesDir", root + "Programs\\Utilities\\");
    // These defaults follow values already read: scripts go under the Tobrin folder as read above,
    // and the scope-position folder defaults to the scripter folder.
    r.Dir(ZVOScriptsDir, "ZVOScriptsDir", ZVOTobrinDir + "Scripts\\");
    r.Dir(ZVOScopePosDir, "ZVOScopePosDir", ZVOProgramsScripterDir);
    r.Dir(ZVOUpdatesDir, "ZVOUpdatesDir", root + "Updates\\");
}

void readForLoad(const QString &file)
{
    // LoadRootDirs has already set and upper-cased the root that is copied here.
    const QString root = ZVORootDir;
    TSetReader r(file);
    readCommonHead(r, root);
    // The database creator skips four keys (examples, ExportV10, ImportV10, ZVOATLASDL); those
    // values keep what they held before, which is empty at program start.
    if (!isDatabaseCreator())
        r.Dir(ZVOSarvelExamplesDir, "ZVOSarvelExamplesDir", root + "Examples\\Sarvel\\");
    r.Dir(ZVOImagesDir, "ZVOImagesDir", root + "Images\\");
    r.Dir(ZVOIniFilesDir, "ZVOIniFilesDir", root + "IniFIles\\");
    r.Dir(ZVOLogsDir, "ZVOLogsDir", root + "Logs\\");
    r.Dir(ZVOZVODir, "ZVOZVODir", root + "ZVOAvg\\");
    r.Dir(ZVOKelmorDir, "ZVOKelmorDir", root + "Kelmor\\");
    r.Dir(ZVOPlotsDir, "ZVOPlotsDir", root + "Plots\\");
    readProgramsCommon(r, root);
    if (!isDatabaseCreator())
        r.Dir(ZVOProgramsExportV10Dir, "ZVOProgramsExportV10Dir",
              root + "Programs\\ExportV10\\");
    r.Dir(ZVOProgramsExtractDir, "ZVOProgramsExtractDir", root + "Programs\\Extract\\");
    r.File(ZVOProgramsExtractFile, "ZVOProgramsExtractFile",
           root + "Programs\\Extract\\Extract.exe");
    if (!isDatabaseCreator())
        r.Dir(ZVOProgramsImportV10Dir, "ZVOProgramsImportV10Dir",
              root + "Programs\\ImportV10\\");
    // Only the default differs between the two programs; the key is the one SaveRootDirs writes.
    r.Dir(ZVOProgramsInstallerDir, "ZVOProgramsInstallerDir",
          root + (isDatabaseCreator() ? "Programs\\Installer\\" : "Programs\\ZVOV12Installer\\"));
    r.Dir(ZVOProgramsFendralDir, "ZVOProgramsFendralDir", root + "Programs\\Fendral\\");
    if (!isDatabaseCreator())
        r.Dir(ZVOProgramsZVOATLASDLDir, "ZVOProgramsZVOATLASDLDir",
              root + "Programs\\ZVOATLASDL\\");
    r.Dir(ZVOProgramsKelmorDir, "ZVOProgramsKelmorDir", root + "Programs\\Kelmor\\");
    r.Dir(ZVOProgramsScripterDir, "ZVOProgramsScripterDir", root + "Programs\\Scripter");
    r.Dir(ZVOProgramsUtilitiesDir, "ZVOProgramsUtilitiesDir", root + "Programs\\Utilities\\");
    r.Dir(ZVOScriptsDir, "ZVOScriptsDir", ZVOTobrinDir + "Scripts\\");
    // Unlike the tree-building read, the scope-position default is the root itself, and
    // ZVOExportsDir is not read at all, so it keeps its earlier value.
    r.Dir(ZVOScopePosDir, "ZVOScopePosDir", root);
    r.Dir(ZVOUDataDir, "ZVOUDataDir", root + "UData");
    r.Dir(ZVOUpdatesDir, "ZVOUpdatesDir", root + "Updates\\");
}

void force(const QString &dir)
{
    ForceDirectories(dir); // a folder that cannot be made is passed over
}

void forceUnder(const QString &dir, std::initializer_list<const char *> subs)
{
    for (const char *s : subs)
        force(dir + s);
}

void createIniSubDirs(bool withMoreLists)
{
    forceUnder(ZVOIniFilesDir, {"Sarvel", "Forms", "Components", "Fendral", "Kelmor",
                                "Scripter"});
    // Only the tree-building path asks for MRULists and Sessions.
    if (withMoreLists)
        forceUnder(ZVOIniFilesDir, {"MRULists", "Sessions"});
}

void createTree()
{
    // Makes each folder value of the set, plus sub-folders under some of them;
    // ZVOProgramsExtractFile is left out because it names a file.
    force(ZVOScopePosDir);
    force(ZVOAnalysisDir);
    force(ZVOAAVSODir);
    forceUnder(ZVOAAVSODir, {"BatchRef", "Reports"});
    force(ZVOALCDEFDir);
    forceUnder(ZVOALCDEFDir, {"Archives"});
    force(ZVOSarvelDir);
    forceUnder(ZVOSarvelDir, {"Astrometry", "Astrometry\\AST", "Astrometry\\MPC80",
                              "Astrometry\\ADES", "Astrometry\\ImageLists",
                              "Astrometry\\EMFChecks"});
    for (const QString *d : {&ZVOChartsDir, &ZVOCommonDir, &ZVOTobrinDir, &ZVODataDir,
                             &ZVODocsDir, &ZVODownloadsDir, &ZVODatabaseDir,
                             &ZVOSarvelExamplesDir, &ZVOExportsDir, &ZVOImagesDir,
                             &ZVOIniFilesDir, &ZVOLogsDir, &ZVOZVODir})
        force(*d);
    force(ZVOKelmorDir);
    forceUnder(ZVOKelmorDir, {"ObsData", "Transforms"});
    for (const QString *d :
         {&ZVOPlotsDir, &ZVOProgramsDir, &ZVOProgramsALCDEFDir, &ZVOProgramsSarvelDir,
          &ZVOProgramsExportV10Dir, &ZVOProgramsExtractDir, &ZVOProgramsImportV10Dir,
          &ZVOProgramsInstallerDir, &ZVOProgramsFendralDir, &ZVOProgramsZVOATLASDLDir,
          &ZVOProgramsKelmorDir, &ZVOProgramsScripterDir, &ZVOProgramsUtilitiesDir,
          &ZVOScriptsDir, &ZVOUDataDir, &ZVOUpdatesDir})
        force(*d);
    forceUnder(ZVOExportsDir, {"V12DB", "V10Imports"});
    createIniSubDirs(true);
}

// Makes the current directory's parent current and returns it with trailing "\".
QString parentOfCurrent()
{
    return IncludeTrailingBackslash(ParentDir(GetCurrentDir()));
}

} // namespace

bool ReadRootDirs(const QString &Dir)
{
    if (DirectoryExists(Dir)) {
        ZVORootDir = IncludeTrailingBackslash(Dir);
        ZVOIniFilesDir = ZVORootDir + "INIFILES\\";
    } else {
        // Otherwise the search, and possibly the folder dialog, finds the settings folder; its
        // parent becomes both the root and the current directory.
        const QString s = TrimText(FindIniFilesDir());
        if (s.isEmpty())
            return false;
        ZVOIniFilesDir = IncludeTrailingBackslash(s);
        SetCurrentDir(ZVOIniFilesDir);
        ZVORootDir = parentOfCurrent();
        SetCurrentDir(ZVORootDir);
    }
    const QString file = ZVOIniFilesDir + FileName;
    // With no ROOTDIRS.INI yet, a file holding only the default root is written and the root is
    // reset to C:\ZVOv12\, even when Dir was given, so every other key takes its default under
    // that root.
    if (!FileExists(file)) {
        TIniFile(file).WriteString(Section, "ZVORootDir", DefaultZVORoot);
        ZVORootDir = DefaultZVORoot;
    }
    // The order matters: createTree uses the values just read, and SaveRootDirs writes them and
    // then loads the file again.
    readTreeBuilding(file);
    createTree();
    SaveRootDirs();
    return true;
}

QString FindIniFilesDir()
{
    QString c = IncludeTrailingBackslash(GetCurrentDir());
    do {
        if (!DirectoryExists(c + "INIFILES\\")) {
            const QString p = c;
            SetCurrentDir(c);
            c = parentOfCurrent();
            if (SameText(c, p))
                break;
        }
        if (c.endsWith(":\\"))
            break;
    } while (!DirectoryExists(c + "INIFILES\\"));

    // At a drive root the user picks the root folder; cancelling, or choosing a folder whose
    // INIFILES holds no ROOTDIRS.ini, gives empty text.
    if (c.endsWith(":\\")) {
        TFolderRequest request;
        request.Caption = "ZVO v12 Root Directory";
        request.AllowNewFolder = false;
        const std::optional<QString> f = TDialogs::BrowseForFolder(request);
        if (!f)
            return QString();
        const QString r = IncludeTrailingBackslash(*f) + "INIFILES\\";
        if (!FileExists(r + "ROOTDIRS.ini"))
            return QString();
        SetCurrentDir(r);
        return r;
    }
    // In the found case, the path returned is read back from the current directory after entering
    // INIFILES.
    SetCurrentDir(c);
    SetCurrentDir(IncludeTrailingBackslash(GetCurrentDir()) + "INIFILES\\");
    return IncludeTrailingBackslash(GetCurrentDir());
}

void SaveRootDirs()
{
    TIniFile ini(ZVOIniFilesDir + FileName);
    for (const Entry &e : savedEntries()) {
        // The programs folder is always written as root + Programs\, whatever value was read for
        // it; every other entry is written as held.
        const bool programs = e.value == &ZVOProgramsDir;
        ini.WriteString(Section, e.key, programs ? ZVORootDir + "Programs\\" : *e.value);
    }
    // Reading back through the load path means that, after a save, the set in memory is what the
    // file yields with the load defaults, with the root upper-cased.
    LoadRootDirs();
}

bool LoadRootDirs()
{
    // The settings folder's file is tried first, then the one beside the program; while
    // ZVOIniFilesDir is still empty, the first path is just the file name.
    QString file = ZVOIniFilesDir + FileName;
    if (!FileExists(file))
        file = ProgramDir() + FileName;
    if (FileExists(file)) {
        QString root = TIniFile(file).ReadString(Section, "ZVORootDir", QString());
        // A blank stored root falls back to the default.
        ZVORootDir = TrimText(root).isEmpty() ? DefaultZVORoot : IncludeTrailingBackslash(root);
    } else {
        ZVORootDir = DefaultZVORoot;
    }
    ZVORootDir = ZVORootDir.toUpper();
    readForLoad(file);

    // Only the settings tree and five working folders are made here; the full tree is made only by
    // ReadRootDirs.
    force(ZVOIniFilesDir);
    createIniSubDirs(false);
    for (const QString *d : {&ZVOAAVSODir, &ZVOALCDEFDir, &ZVOPlotsDir, &ZVOLogsDir,
                             &ZVODownloadsDir})
        force(*d);

    // A failed SSL check shows only as an error box, and the load still returns true.
    if (isDatabaseCreator())
        AddProgramsDirToPath();
    else if (!CheckSSLLibraries())
        ShowErrorDlg("Could not load SSL libaries");
    return true;
}

void SetFamilyProgram(TFamilyProgram Program)
{
    familyProgram() = Program;
}

TFamilyProgram FamilyProgram()
{
    return familyProgram();
}

QString RootedPath(const QString &RelPath)
{
    // Relies on ZVORootDir ending with a backslash, as every read leaves it; " Logs\a.txt "
    // becomes C:\ZVOV12\Logs\a.txt.
    return ZVORootDir + TrimText(RelPath);
}

void ClearRootDirs()
{
    // Goes through the saved list, so all 37 values, the root included, become empty.
    for (const Entry &e : savedEntries())
        e.value->clear();
}

} // namespace zvo
