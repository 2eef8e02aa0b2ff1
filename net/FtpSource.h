#pragma once
// The FTPS server as a source: its client connects when first needed and enters each folder
// before it lists or fetches there. The client is its own, or one the caller keeps (the run's
// connection to the download server, whose events the run follows).
#include "FtpClient.h"
#include "SourceClient.h"

namespace zvo {

class TFtpSource : public TSourceClient {
public:
    explicit TFtpSource(const TFtpSettings &Settings);
    // Over Client, which outlives the source; its OnWork and OnWait are the source's then.
    explicit TFtpSource(TFtpClient &Client);

    QString Name() const override;
    void Connect() override;
    bool CanList() const override { return true; }
    QList<TFtpListItem> List(const QString &ServerDir) override;
    QString Get(const QString &ServerDir, const TFtpListItem &Entry, const QString &LocalPath,
                TDurability Durability, TPartialDownload &Partial,
                const QString &ExpectedSha256 = QString()) override;
    void Abort() override { FClient.Abort(); }
    void Disconnect() override { FClient.Disconnect(); }

private:
    void EnterFolder(const QString &ServerDir);

    std::unique_ptr<TFtpClient> FOwn;
    TFtpClient &FClient;
};

} // namespace zvo
