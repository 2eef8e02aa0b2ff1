#include "InstallList.h"

#include "FileReplace.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "InstallListReader.h"
#include "Signature.h"
#include "SourceRetry.h"
#include "WinPath.h"

#include <QFile>

#ifndef ZVO_LIST_PUBLIC_KEY
#define ZVO_LIST_PUBLIC_KEY ""
#endif

namespace zvo {

namespace {

const QString kListName = QStringLiteral("InstallList.ini");
const QString kSignatureName = QStringLiteral("InstallList.ini.sig");
const QString kListFolder = QStringLiteral("/ZVODL/");
const QString kSigSuffix = QStringLiteral(".sig");

QByteArray &publicKey()
{
    static QByteArray key = QByteArray::fromHex(QByteArrayLiteral(ZVO_LIST_PUBLIC_KEY));
    return key;
}

QByteArray readAll(const QString &winPath)
{
    QFile file(HostPath(winPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The source's connection, made before anything is asked of it; the box's text when it fails.
QString connectProblem(TSourceClient &source, const TSourceSettings &settings)
{
    try {
        source.Connect();
        return QString();
    } catch (const EFtpError &e) {
        // A refused login or TLS negotiation fails the load like a network error does.
        return (settings.Kind == TSourceKind::Ftps
                    ? QStringLiteral("Error connecting to FTP server\r")
                    : QStringLiteral("Error connecting to %1\r").arg(settings.Name()))
             + e.Message();
    }
}

// The list and, with a key, its signature from the one source; the box's text when either
// cannot be had. `listFile`: where the list is downloaded to; with a key a side name, so that
// a list that is refused never takes the local copy's place.
QString downloadProblem(TSourceRetry &retry, int source, const QString &listFile, bool signedList,
                        bool keepSignature)
{
    // A connection that breaks on the way is made again, and the transfer goes on.
    try {
        retry.GetFrom(source, kListFolder, TSourceClient::EntryNamed(kListName), listFile,
                      TDurability::Temporary);
    } catch (const EFtpError &e) {
        // A network error has the short message; a refusal says what the server refused.
        return e.IsNetworkError()
                   ? QStringLiteral("Error downloading InstallList.ini")
                   : QStringLiteral("Error downloading InstallList.ini\r") + e.Message();
    }
    if (!signedList && !keepSignature)
        return QString();
    // The signature comes from the same source; one without it cannot be trusted.
    try {
        retry.GetFrom(source, kListFolder, TSourceClient::EntryNamed(kSignatureName),
                      listFile + kSigSuffix, TDurability::Temporary);
        return QString();
    } catch (const EFtpError &e) {
        if (!signedList) {
            RemoveFile(listFile + kSigSuffix); // one of another list would mislead
            return QString(); // kept when there is one; nothing here checks it
        }
        return e.IsNetworkError()
                   ? QStringLiteral("Error downloading InstallList.ini")
                   : QStringLiteral("InstallList.ini is not signed: its signature "
                                    "InstallList.ini.sig could not be downloaded\r")
                         + e.Message();
    }
}

// Checks the downloaded list against its signature before anything reads it, and only then
// puts it in the local copy's place. The side files go in every case.
QString signatureProblem(const QString &uncheckedFile, const QString &localFile,
                         bool keepSignature)
{
    const QByteArray list = readAll(uncheckedFile);
    const QByteArray signature = readAll(uncheckedFile + kSigSuffix);
    const bool signedByMaker = VerifyEd25519(list, signature, publicKey());
    RemoveFile(uncheckedFile + kSigSuffix);
    RemoveFile(uncheckedFile);
    if (!signedByMaker)
        return QStringLiteral("InstallList.ini is not signed by the maker: the install list "
                              "was changed on its way or comes from elsewhere, so nothing is "
                              "installed from it");
    if (keepSignature && !ReplaceFileContents(localFile + kSigSuffix, signature))
        return QStringLiteral("Error getting InstallList.ini.sig");
    if (!ReplaceFileContents(localFile, list))
        return QStringLiteral("Error getting InstallList.ini");
    return QString();
}

// The list from source `source`, signature and all, in the local copy's place; the box's text
// when it cannot be had or is refused (nothing of it is left then). The source's connection
// is closed in every case.
QString fetchFrom(TSourceChain &sources, TSourceRetry &retry, int source,
                  const QString &downloaded, const QString &localFile, bool signedList,
                  bool keepSignature)
{
    TSourceClient &client = sources.Client(source);
    QString problem = connectProblem(client, sources.Settings(source));
    if (problem.isEmpty())
        problem = downloadProblem(retry, source, downloaded, signedList, keepSignature);
    client.Disconnect();
    if (problem.isEmpty() && signedList)
        problem = signatureProblem(downloaded, localFile, keepSignature);
    if (!problem.isEmpty()) {
        RemoveFile(downloaded + kSigSuffix); // a list without its signature is no use
        if (signedList)
            RemoveFile(downloaded);
    }
    return problem;
}

} // namespace

bool LoadInstallList(TFtpClient &IdFTPDL, TInstallTable &mtInstall, const QString &LocalDir,
                     const TRetryPolicy &Retry)
{
    TSourceChain server(IdFTPDL);
    return LoadInstallList(server, mtInstall, LocalDir, Retry);
}

bool LoadInstallList(TSourceChain &Sources, TInstallTable &mtInstall, const QString &LocalDir,
                     const TRetryPolicy &Retry, bool KeepSignature)
{
    const QString dir = IncludeTrailingBackslash(LocalDir.isEmpty() ? ProgramDir() : LocalDir);
    const QString localFile = dir + kListName;
    const bool checked = !publicKey().isEmpty();
    const QString downloaded = checked ? localFile + QStringLiteral(".unchecked") : localFile;
    // A key any forged signature matches would let every list through: nothing is fetched.
    const QString keyProblem = checked ? Ed25519PublicKeyProblem(publicKey()) : QString();
    if (!keyProblem.isEmpty()) {
        ShowErrorDlg(QStringLiteral("The installer's key for InstallList.ini cannot check its "
                                    "signature (")
                     + keyProblem + QStringLiteral("), so nothing is installed from it"));
        return false;
    }
    // The list and its signature come from one source: the first that serves a list the
    // key accepts. Only the last one's failure is told.
    TSourceRetry retry(Sources, Retry);
    QString problem = QStringLiteral("Could not connect to FTP server to get InstallList.ini");
    for (int i = 0; i < Sources.Count() && !problem.isEmpty(); ++i)
        if (!Sources.GivenUp(i))
            problem = fetchFrom(Sources, retry, i, downloaded, localFile, checked, KeepSignature);
    if (!problem.isEmpty()) {
        ShowErrorDlg(problem);
        return false;
    }
    if (!FileExists(localFile)) {
        ShowErrorDlg(QStringLiteral("Error getting InstallList.ini"));
        return false;
    }
    QString error;
    if (!ReadInstallList(localFile, mtInstall, error)) {
        ShowErrorDlg(error);
        return false;
    }
    return true;
}

void SetListPublicKey(const QByteArray &RawKey)
{
    publicKey() = RawKey;
}

QByteArray ListPublicKey()
{
    return publicKey();
}

} // namespace zvo
