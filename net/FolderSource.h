#pragma once
// A release tree in a local folder (a USB drive, a network share, an offline copy): listed and
// fetched as a server is, so a file from it lands exactly as a download does: beside its
// name first, checked, then in place. Server paths ("/ZVODL/Docs/") name folders below the
// tree's root; every name on the way must pass the rule for names from outside.
#include "FtpListing.h"
#include "SaveFile.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zvo {

class TFolderSource {
public:
    // Root: the tree's folder, a Windows path.
    explicit TFolderSource(const QString &Root);

    const QString &Root() const { return FRoot; }

    // The files and folders of ServerDir, sorted by name without regard to case. Raises
    // EFtpError: Unreachable when the tree's folder is gone (a drive taken out), NotFound when
    // ServerDir is not in it.
    QList<TFtpListItem> List(const QString &ServerDir);
    // Copies Name of ServerDir into LocalPath as a download would be written: the file takes
    // its name only complete and, with ExpectedSha256, matching it (else Damaged, nothing
    // left). Returns its SHA-256. Raises as List does, LocalFile when it cannot be written.
    QString Get(const QString &ServerDir, const QString &Name, const QString &LocalPath,
                TDurability Durability = TDurability::Temporary,
                const QString &ExpectedSha256 = QString());

    // Stops the copy under way (it then raises); may be called from OnWait.
    void Abort() { FAbortRequested = true; }
    // Bytes copied so far, after each piece.
    std::function<void(qint64 WorkCount)> OnWork;
    // Called after each piece, so a caller can take input however big the file.
    std::function<void()> OnWait;

private:
    // The host path of ServerDir (and Name), each name checked.
    QString HostPathOf(const QString &ServerDir, const QString &Name = QString()) const;
    void RequireRoot() const;

    QString FRoot;
    QString FHostRoot;
    bool FAbortRequested = false;
};

} // namespace zvo
