#pragma once
// The package installer: fetches packages named by the install table (or by a caller) from the
// download server into the temporary download folder and extracts them straight into their
// destination; a file that is not a ZIP archive is copied instead, newer files only. Progress
// and input go through the host, boxes through the dialog service, lines into the log.
#include "FtpListing.h"
#include "InputPacer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

namespace zvo {

class TFtpClient;
class TSourceRetry;
class TAheadFetches;
struct TAheadFile;
class TInstallLog;
class TInstallTable;
class TInstallerHost;
struct TInstallRecord;
struct TInstallerState;

class TPackageInstaller {
public:
    TPackageInstaller(TFtpClient &IdFTPDL, TInstallTable &mtInstall, TInstallerState &State,
                      TInstallerHost &Host, TInstallLog &Log);
    ~TPackageInstaller();

    // Installs every selected record of the category (ignoring case), in list order. True when
    // all were gone through; false when one failed or Abort was found. Errors of emptying the
    // temporary folder, changing the server folder or listing it are raised to the caller.
    bool InstallCategory(const QString &Category);

    // Fetches each named file from ServerPath and installs it into DestPath (a Windows path
    // with trailing "\"); with SaveZIP and a non-blank ZIPSaveDir each file is also copied
    // there. True when every name was handled to the end (a name missing from the listing is
    // shown and passed over); false when one failed, Abort was found or the folder is empty.
    // With Checksums (file name, either case -> SHA-256 hex) every file must have one and
    // match it: a file without one or with another fails as a download, removed before
    // anything is copied or extracted from it.
    bool DownloadAndInstall(const QString &ServerPath, const QString &DestPath,
                            const QStringList &FileNames, bool SaveZIP,
                            const QString &ZIPSaveDir,
                            const QMap<QString, QString> *Checksums = nullptr);

    // Why the last DownloadAndInstall failed to fetch a file, in our words and then the
    // error's own; empty when it failed otherwise or did not fail.
    const QString &LastFailure() const { return FLastFailure; }

    // The rows of every package the run installs, in its order: while one is fetched and
    // extracted, the next is fetched over a second connection (so every other package comes
    // early). Without it each package comes in its turn.
    void SetRunOrder(const QList<int> &Rows);
    // Files after the one in its turn are fetched over up to Connections more connections
    // (0: none), as SetRunOrder and SetUpcoming name them.
    void FetchAheadOver(int Connections);
    // The files the next DownloadAndInstall calls of ServerPath will ask for, in order (a
    // catalog's zones or archives).
    void SetUpcoming(const QString &ServerPath, const QStringList &FileNames,
                     const QMap<QString, QString> *Checksums);

    // The run's way of fetching from its sources, for a file of a catalog's own.
    TSourceRetry SourceRetry();

    // Copies what lies in the temporary download folder into DestDir, newer files only.
    bool CopyFromTempDir(const QString &DestDir);

    // The extraction's progress: the panel text near the start and end of each entry. False
    // when Abort is set, which stops the extraction.
    bool ZipProgress(const QString &EntryName, qint64 Position, qint64 Size);

    // Deletes every sub-folder and every file of the temporary download folder.
    void EmptyTempDir();
    // Deletes the plain files of the temporary download folder that are neither hidden nor
    // system files; one that cannot be deleted is passed over.
    void ClearTempFiles();

private:
    // The temporary download folder with trailing "\"; raises when it is blank, a drive root
    // or the host's root, which must never be emptied.
    QString SafeTempDir() const;
    void ClearTempFilesQuietly();
    bool InstallRows(const QList<int> &Rows);
    // One matched listing entry (State.LI): size, download, saved copy, extraction.
    bool InstallEntry(const QString &Name, const QString &ServerPath, const QString &DestPath,
                      bool SaveZIP, const QString &ZIPSaveDir,
                      const QMap<QString, QString> *Checksums);
    bool SaveCopy(const QString &Name, const QString &L, const QString &F,
                  const QString &ZIPSaveDir);
    bool Extract(const QString &L, const QString &DestPath);
    // The package's files as its extraction wrote them, into the run's manifest.
    void RecordInstalled(const TInstallRecord &Rec);
    // The package of Row is in the manifest from a list with the same checksum, and its
    // files are there as installed: it need not be fetched again. Asked once per run.
    bool AlreadyInstalled(int Row);
    bool CopyInstead(const QString &DestPath);
    // ServerPath's listing, made once per run; false when the source lists no folders.
    bool ListFolder(const QString &ServerPath, QList<TFtpListItem> &Items);
    // Entry into L from the run's sources, each repeat and move to another source logged.
    void FetchFromSources(const QString &ServerPath, const TFtpListItem &Entry, const QString &L,
                          const QString &Sha256);
    QList<TAheadFile> UpcomingAfter(int Row);
    // The file was fetched ahead: it is moved to L. False when it was not, or failed.
    bool TakeAhead(const QString &ServerPath, const QString &Name, const QString &L);
    void DropAhead();
    // The line that names the failed step, what went wrong in our words, then the error's
    // own message.
    void LogError(const QString &Indent, const QString &Line, const std::exception &Error,
                  const QString &File);
    // Abort is set: the caller stops, and so does the run above it.
    bool Stopped();
    bool CopyNewerFiles(const QString &Tmp, const QString &DestDir);
    bool CopyTree(const QString &Tmp, const QString &D);
    void CopyFolderContent(const QString &From, const QString &To);
    static bool ZipProgressDue(qint64 Position, qint64 Size);
    static QString ZipProgressText(const QString &EntryName, qint64 Position, qint64 Size);

    QString FLastFailure;
    bool FExtractedWhole = false; // the last package was extracted, not copied
    QMap<int, bool> FInstalled; // rows asked of AlreadyInstalled, and its answer
    QList<int> FRunOrder;
    std::shared_ptr<TAheadFetches> FAhead; // the run's
    int FAheadConnections = 0;
    TFtpClient &FClient;
    TInstallTable &FTable;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    // Input during extractions and copies, at least every period however big the file.
    TInputPacer FPacer;
};

} // namespace zvo
