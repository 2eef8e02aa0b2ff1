#pragma once
// A web server's copy of the release tree as a source: server paths are taken below its base
// address. It lists no folders: a file is asked for by name.
#include "HttpsClient.h"
#include "SourceClient.h"

namespace zvo {

class THttpsSource : public TSourceClient {
public:
    explicit THttpsSource(const THttpsSettings &Settings);

    QString Name() const override { return FClient.Settings().BaseUrl; }
    bool CanList() const override { return false; }
    // Raises: there is nothing to list with.
    QList<TFtpListItem> List(const QString &ServerDir) override;
    QString Get(const QString &ServerDir, const TFtpListItem &Entry, const QString &LocalPath,
                TDurability Durability, TPartialDownload &Partial,
                const QString &ExpectedSha256 = QString()) override;
    void Abort() override { FClient.Abort(); }
    void Disconnect() override { FClient.Disconnect(); }

private:
    THttpsClient FClient;
};

} // namespace zvo
