/*
 * Turns this source's calls into THttpsClient calls: the client's progress and waits go on to this
 * source's listeners, and List always raises.
 */
#include "HttpsSource.h"

#include <QStringList>

namespace zvo {

THttpsSource::THttpsSource(const THttpsSettings &Settings) : FClient(Settings)
{
    ForwardCallbacks(FClient);
}

QList<TFtpListItem> THttpsSource::List(const QString &ServerDir)
{
    throw EFtpError(QStringLiteral("A web server lists no folders (%1 of %2)")
                        .arg(ServerDir, Name()));
}

QString THttpsSource::Get(const QString &ServerDir, const TFtpListItem &Entry,
                          const QString &LocalPath, TDurability Durability,
                          TPartialDownload &Partial, const QString &ExpectedSha256)
{
    // SkipEmptyParts drops the slashes at both ends, so "/ZVODL/Docs/" and "a.zip" give
    // "ZVODL/Docs/a.zip", which is taken below the base address.
    QStringList names = ServerDir.split('/', Qt::SkipEmptyParts);
    names << Entry.FileName;
    return FClient.Get(names.join('/'), LocalPath, Durability, Partial, ExpectedSha256,
                       Entry.Size);
}

} // namespace zvo
