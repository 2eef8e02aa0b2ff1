/*
 * Makes listing entries from bare names and picks the client class for a source's kind.
 */
#include "SourceClient.h"

#include "FolderSource.h"
#include "FtpSource.h"
#include "HttpsSource.h"
#include "SourceSettings.h"

namespace zvo {

TFtpListItem TSourceClient::EntryNamed(const QString &Name)
{
    TFtpListItem entry;
    entry.FileName = Name;
    entry.RawName = Name.toUtf8();
    return entry;
}

std::unique_ptr<TSourceClient> MakeSourceClient(const TSourceSettings &Settings)
{
    switch (Settings.Kind) {
    case TSourceKind::Https:
        return std::make_unique<THttpsSource>(Settings.Https);
    case TSourceKind::Folder:
        return std::make_unique<TFolderSource>(Settings.Folder);
    case TSourceKind::Ftps:
        break;
    }
    // Ftps, and any kind the switch does not name, is served by the FTPS client.
    return std::make_unique<TFtpSource>(Settings.Ftp);
}

} // namespace zvo
