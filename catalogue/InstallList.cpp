#include "InstallList.h"

#include "FileReplace.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "InstallListReader.h"
#include "Signature.h"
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

bool connectClient(TFtpClient &IdFTPDL)
{
    try {
        if (!IdFTPDL.Connected())
            IdFTPDL.Connect();
    } catch (const EFtpError &e) {
        // A refused login or TLS negotiation fails the load like a network error does.
        IdFTPDL.Disconnect();
        ShowErrorDlg(QStringLiteral("Error connecting to FTP server\r") + e.Message());
        return false;
    }
    if (!IdFTPDL.Connected()) {
        ShowErrorDlg(QStringLiteral("Could not connect to FTP server to get InstallList.ini"));
        return false;
    }
    return true;
}

// The signature comes over the same connection; a server without one cannot be trusted.
bool downloadSignature(TFtpRetry &retry, TFtpClient &IdFTPDL, const QString &sigFile)
{
    try {
        retry.Get(kSignatureName, kListFolder, sigFile);
        return true;
    } catch (const EFtpError &e) {
        IdFTPDL.Disconnect();
        ShowErrorDlg(e.IsNetworkError()
                         ? QStringLiteral("Error downloading InstallList.ini")
                         : QStringLiteral("InstallList.ini is not signed: its signature "
                                          "InstallList.ini.sig could not be downloaded\r")
                               + e.Message());
        return false;
    }
}

// `listFile`: where the list is downloaded to; with a key a side name, so that a list that is
// refused never takes the local copy's place.
bool downloadList(TFtpClient &IdFTPDL, const QString &listFile, const TRetryPolicy &policy)
{
    // A connection that breaks on the way is made again, and the transfer goes on.
    TFtpRetry retry(IdFTPDL, policy);
    try {
        IdFTPDL.ChangeDir(kListFolder);
        retry.Get(kListName, kListFolder, listFile);
        if (!publicKey().isEmpty() && !downloadSignature(retry, IdFTPDL, listFile + kSigSuffix))
            return false;
    } catch (const EFtpError &e) {
        IdFTPDL.Disconnect();
        // A network error has the short message; a refusal says what the server refused.
        ShowErrorDlg(e.IsNetworkError()
                         ? QStringLiteral("Error downloading InstallList.ini")
                         : QStringLiteral("Error downloading InstallList.ini\r") + e.Message());
        return false;
    }
    IdFTPDL.Disconnect();
    return true;
}

// Checks the downloaded list against its signature before anything reads it, and only then
// puts it in the local copy's place. The side files go in every case.
bool acceptSignedList(const QString &uncheckedFile, const QString &localFile)
{
    const QByteArray list = readAll(uncheckedFile);
    const bool signedByMaker =
        VerifyEd25519(list, readAll(uncheckedFile + kSigSuffix), publicKey());
    RemoveFile(uncheckedFile + kSigSuffix);
    RemoveFile(uncheckedFile);
    if (!signedByMaker) {
        ShowErrorDlg(QStringLiteral("InstallList.ini is not signed by the maker: the install "
                                    "list was changed on its way or comes from elsewhere, so "
                                    "nothing is installed from it"));
        return false;
    }
    if (!ReplaceFileContents(localFile, list)) {
        ShowErrorDlg(QStringLiteral("Error getting InstallList.ini"));
        return false;
    }
    return true;
}

} // namespace

bool LoadInstallList(TFtpClient &IdFTPDL, TInstallTable &mtInstall, const QString &LocalDir,
                     const TRetryPolicy &Retry)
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
    if (!connectClient(IdFTPDL))
        return false;
    if (!downloadList(IdFTPDL, downloaded, Retry)) {
        RemoveFile(downloaded + kSigSuffix); // a list without its signature is no use
        if (checked)
            RemoveFile(downloaded);
        return false;
    }
    if (checked && !acceptSignedList(downloaded, localFile))
        return false;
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
