// Directory listings of the download server. Every entry kept has a safe name that stays one
// component below any folder it is joined to, and on the drive; every name refused is really
// unsafe; names are the server's own bytes, decoded; sizes are -1 or more; LF and CR LF
// listings agree.
//
// Input: a mode byte (even: LIST, odd: MLSD), then the raw listing.
#include "Drives.h"
#include "FtpListing.h"
#include "FuzzSupport.h"
#include "OutsideName.h"
#include "WinPath.h"

using namespace zvo;
using namespace zvo::fuzz;

namespace {

const QString kFolder = QStringLiteral("C:\\Dest\\");

void checkJoined(const QString &name)
{
    const QString joined = JoinPath(kFolder, name);
    FUZZ_CHECK(ExpandFileName(joined) == joined,
               "safe name " + Shown(name) + " moves the path to " + Shown(ExpandFileName(joined)));
    const QString host = TDriveTable::Instance().ToHost(joined);
    FUZZ_CHECK(host == DriveHostRoot() + "/Dest/" + name,
               "safe name " + Shown(name) + " lands on the host at " + Shown(host));
}

bool sameItems(const TFtpListing &a, const TFtpListing &b)
{
    if (a.Items.size() != b.Items.size() || a.RefusedNames != b.RefusedNames)
        return false;
    for (qsizetype i = 0; i < a.Items.size(); ++i) {
        const TFtpListItem &x = a.Items.at(i), &y = b.Items.at(i);
        if (x.FileName != y.FileName || x.RawName != y.RawName || x.ItemType != y.ItemType
            || x.Size != y.Size || x.SymbolicLink != y.SymbolicLink)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DriveHostRoot(); // maps the drive
    TFuzzInput in(data, size);
    const bool mlsd = in.TakeMode(2) == 1;
    const QByteArray raw = in.Rest();
    const TFtpListing listing = ParseListing(raw, mlsd);

    FUZZ_CHECK(listing.Items.size() + listing.RefusedNames.size() <= raw.count('\n') + 1,
               "more entries than lines");
    for (const TFtpListItem &item : listing.Items) {
        FUZZ_CHECK(IsAcceptableComponent(item.FileName), "unsafe name kept: " + Shown(item.FileName));
        FUZZ_CHECK(raw.contains(item.RawName), "name not in the listing: " + Shown(item.FileName));
        FUZZ_CHECK(item.Size >= -1, "size below -1 for " + Shown(item.FileName));
        checkJoined(item.FileName);
    }
    for (const QString &name : listing.RefusedNames)
        FUZZ_CHECK(!IsAcceptableComponent(name), "safe name refused: " + Shown(name));

    if (!raw.contains('\r')) {
        QByteArray crlf = raw;
        crlf.replace("\n", "\r\n");
        FUZZ_CHECK(sameItems(ParseListing(crlf, mlsd), listing), "CR LF lines read otherwise");
    }
    return 0;
}
