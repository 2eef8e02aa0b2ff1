#pragma once
// The install list: fetched from the download server's "/ZVODL/" folder into the program's
// folder and read into the install table.
#include "FtpClient.h"
#include "SourceRetry.h"
#include "InstallTable.h"

#include <QByteArray>
#include <QString>

namespace zvo {

// Connects the client when it is not connected, downloads "InstallList.ini" into LocalDir
// (the program's folder unless told otherwise), disconnects, and appends a record per
// section to mtInstall. Every failure shows its own error box and gives false; the client
// is disconnected afterwards in every case.
//
// With a public key set, the list's signature "InstallList.ini.sig" is fetched over the same
// connection too, and a list whose signature is missing or not the key's is refused (its
// local copy removed) before anything is read from it.
//
// A transfer of the list or its signature that breaks is tried again as Retry says.
bool LoadInstallList(TFtpClient &IdFTPDL, TInstallTable &mtInstall,
                     const QString &LocalDir = QString(),
                     const TRetryPolicy &Retry = TRetryPolicy());
// The same from the first of Sources that serves a list (and signature) the key accepts: a
// source out of reach, or with a list or signature that is refused, passes the load on to the
// next. Only when none serves one is the last failure's box shown. KeepSignature: the
// signature stays beside the list ("InstallList.ini.sig"), as a copy of the release tree
// needs it; without a key it is fetched too when the source has one.
bool LoadInstallList(TSourceChain &Sources, TInstallTable &mtInstall,
                     const QString &LocalDir = QString(),
                     const TRetryPolicy &Retry = TRetryPolicy(), bool KeepSignature = false);

// The raw 32-byte Ed25519 key the list must be signed with; empty: the list is not checked.
// Starts as the build's ZVO_LIST_PUBLIC_KEY.
void SetListPublicKey(const QByteArray &RawKey);
QByteArray ListPublicKey();

} // namespace zvo
