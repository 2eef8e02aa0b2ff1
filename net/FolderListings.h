#pragma once
// The server folders listed so far, shared by the connections of one run: a folder one of them
// listed is not listed again by another. Safe to use from several threads.
#include "FtpListing.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <mutex>

namespace zvo {

class TSourceClient;

class TFolderListings {
public:
    // False when ServerDir has not been listed yet.
    bool Find(const QString &ServerDir, QList<TFtpListItem> &Items) const;
    void Keep(const QString &ServerDir, const QList<TFtpListItem> &Items);
    void Clear();
    // ServerDir's source lists no folders (a web server): its files go by their names.
    void KeepUnlisted(const QString &ServerDir);
    bool Unlisted(const QString &ServerDir) const;
    // The listing of ServerDir, from here or, the first time, from the source. Raises what
    // the client raises.
    QList<TFtpListItem> ListOnce(TSourceClient &Client, const QString &ServerDir);

private:
    mutable std::mutex FMutex;
    QMap<QString, QList<TFtpListItem>> FListings;
    QSet<QString> FUnlisted;
};

} // namespace zvo
