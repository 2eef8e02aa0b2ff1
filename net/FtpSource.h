#pragma once
// The FTPS server as a source: its client connects when first needed and enters each folder
// before it lists or fetches there.
#include "FtpClient.h"
#include "SourceClient.h"

namespace zvo {

class TFtpSource : public TSourceClient {
public:
    explicit TFtpSource(const TFtpSettings &Settings);

    QString Name() const override;
    bool CanList() const override { return true; }
    QList<TFtpListItem> List(const QString &ServerDir) override;
    QString Get(const QString &ServerDir, const TFtpListItem &Entry, const QString &LocalPath,
                TDurability Durability, TPartialDownload &Partial,
                const QString &ExpectedSha256 = QString()) override;
    void Abort() override { FClient.Abort(); }
    void Disconnect() override { FClient.Disconnect(); }

private:
    void EnterFolder(const QString &ServerDir);

    TFtpClient FClient;
};

} // namespace zvo
