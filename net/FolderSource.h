#pragma once
// A release tree in a local folder (a USB drive, a network share, an offline copy): listed and
// fetched as a server is, so a file from it lands exactly as a download does: beside its
// name first, checked, then in place. Server paths ("/ZVODL/Docs/") name folders below the
// tree's root; every name on the way must pass the rule for names from outside.
#include "SourceClient.h"

#include <QString>

namespace zvo {

class TFolderSource : public TSourceClient {
public:
    // Root: the tree's folder, a Windows path.
    explicit TFolderSource(const QString &Root);

    QString Name() const override { return FRoot; }
    void Connect() override { RequireRoot(); }
    bool CanList() const override { return true; }
    // The files and folders of ServerDir, sorted by name without regard to case. Raises
    // EFtpError: Unreachable when the tree's folder is gone (a drive taken out), NotFound when
    // ServerDir is not in it.
    QList<TFtpListItem> List(const QString &ServerDir) override;
    // Copies Entry of ServerDir into LocalPath as a download would be written: the file takes
    // its name only complete and, with ExpectedSha256, matching it (else Damaged, nothing
    // left). Partial is not needed: a copy that broke off starts again. Raises as List does,
    // LocalFile when it cannot be written.
    QString Get(const QString &ServerDir, const TFtpListItem &Entry, const QString &LocalPath,
                TDurability Durability, TPartialDownload &Partial,
                const QString &ExpectedSha256 = QString()) override;
    void Abort() override { FAbortRequested = true; }
    void Disconnect() override {}

private:
    // The host path of ServerDir (and Name), each name checked.
    QString HostPathOf(const QString &ServerDir, const QString &Name = QString()) const;
    void RequireRoot() const;

    QString FRoot;
    QString FHostRoot;
    bool FAbortRequested = false;
};

} // namespace zvo
