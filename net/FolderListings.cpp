#include "FolderListings.h"

#include "SourceClient.h"

namespace zvo {

bool TFolderListings::Find(const QString &ServerDir, QList<TFtpListItem> &Items) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    const auto it = FListings.constFind(ServerDir);
    if (it == FListings.constEnd())
        return false;
    Items = it.value();
    return true;
}

void TFolderListings::Keep(const QString &ServerDir, const QList<TFtpListItem> &Items)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FListings.insert(ServerDir, Items);
}

void TFolderListings::Clear()
{
    std::lock_guard<std::mutex> lock(FMutex);
    FListings.clear();
    FUnlisted.clear();
}

void TFolderListings::KeepUnlisted(const QString &ServerDir)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FUnlisted.insert(ServerDir);
}

bool TFolderListings::Unlisted(const QString &ServerDir) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FUnlisted.contains(ServerDir);
}

QList<TFtpListItem> TFolderListings::ListOnce(TSourceClient &Client, const QString &ServerDir)
{
    QList<TFtpListItem> items;
    if (Find(ServerDir, items))
        return items;
    // Not under the lock: another connection may list the same folder meanwhile, which
    // costs a listing but never makes one wait for the other's server.
    items = Client.List(ServerDir);
    Keep(ServerDir, items);
    return items;
}

} // namespace zvo
