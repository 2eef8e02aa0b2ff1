// Windows paths. The helpers split and join without losing characters and always end; a mask
// matches as a plain wildcard match does; ExpandFileName gives one absolute form with no "."
// or ".." left; ToHost never leaves the drive's folder, and ToWindows turns a host path on the
// drive back into the same Windows path.
//
// Input: a path (UTF-8), NUL, a second text used as a name, a mask and a host path.
#include "Drives.h"
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "WinPath.h"

#include <QDir>
#include <QTemporaryDir>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

// C: is the fuzz drive with a few folders in it; Z: is an empty folder of its own, so that
// no input walks the real file system.
void mapDrives()
{
    static QTemporaryDir z;
    const QString root = DriveHostRoot();
    for (const char *dir : {"Programs/Sarvel", "INIFILES", "a b", ".hidden", "Data/x.y"})
        QDir().mkpath(root + '/' + dir);
    TDriveTable::Instance().SetDrive('Z', z.path());
    SetCurrentDir("C:\\Programs\\");
}

// Wildcards as a person reads them: "*" any run, "?" one character, the rest without regard
// to case. ASCII only, so case is plain.
bool globMatch(const QString &name, const QString &mask)
{
    const qsizetype n = name.size(), m = mask.size();
    std::vector<std::vector<char>> ok(m + 1, std::vector<char>(n + 1, 0));
    ok[0][0] = 1;
    for (qsizetype i = 1; i <= m; ++i) {
        const QChar c = mask.at(i - 1);
        for (qsizetype j = 0; j <= n; ++j) {
            if (c == '*')
                ok[i][j] = ok[i - 1][j] || (j > 0 && ok[i][j - 1]);
            else if (j > 0)
                ok[i][j] =
                    ok[i - 1][j - 1] && (c == '?' || c.toLower() == name.at(j - 1).toLower());
        }
    }
    return ok[m][n];
}

// ASCII from `low` up: names may hold any character but NUL, masks are printable text.
bool isAscii(const QString &s, ushort low)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x7F || c.unicode() < low)
            return false;
    return true;
}

void checkText(const QString &p, const QString &q)
{
    const QString t = TrimText(p);
    FUZZ_CHECK(p.contains(t) && TrimText(t) == t, "TrimText of " + Shown(p) + " is " + Shown(t));
    FUZZ_CHECK(t.isEmpty() || (t.front().unicode() > 0x20 && t.back().unicode() > 0x20),
               "TrimText of " + Shown(p) + " is " + Shown(t));
    FUZZ_CHECK(SameText(p, p) && SameText(p, q) == SameText(q, p), "SameText " + Shown(p));
}

void checkSplitAndJoin(const QString &p, const QString &name)
{
    FUZZ_CHECK(ExtractFilePath(p) + ExtractFileName(p) == p,
               Shown(p) + " splits into " + Shown(ExtractFilePath(p)) + " and "
                   + Shown(ExtractFileName(p)));
    FUZZ_CHECK(p.startsWith(ExtractFileDir(p)),
               "ExtractFileDir of " + Shown(p) + " is " + Shown(ExtractFileDir(p)));
    FUZZ_CHECK(IncludeTrailingBackslash(p).endsWith('\\')
                   && !ExcludeTrailingBackslash(p).endsWith('\\'),
               "trailing backslash of " + Shown(p));
    QString d = p;
    for (qsizetype step = 0;; ++step) {
        const QString up = ParentDir(d);
        FUZZ_CHECK(up.endsWith('\\'), "ParentDir of " + Shown(d) + " is " + Shown(up));
        if (up == d)
            break;
        FUZZ_CHECK(step <= p.size() + 2, "ParentDir never reaches a root from " + Shown(p));
        d = up;
    }
    const QString joined = JoinPath(p, name);
    FUZZ_CHECK(joined.startsWith(IncludeTrailingBackslash(p))
                   && !joined.mid(IncludeTrailingBackslash(p).size()).startsWith('\\'),
               "JoinPath " + Shown(p) + " and " + Shown(name) + " is " + Shown(joined));
    if (!name.contains('\\') && !name.contains(':')) {
        const QString got = ExtractFileName(joined);
        FUZZ_CHECK(got == name, "JoinPath " + Shown(p) + " and " + Shown(name) + " has the name "
                                    + Shown(got));
    }
}

void checkMask(const QString &name, const QString &mask)
{
    const bool got = MatchesMask(name, mask);
    if (!isAscii(name, 1) || !isAscii(mask, 0x20))
        return;
    const bool want = mask == "*" || mask == "*.*" || globMatch(name, mask);
    FUZZ_CHECK(got == want, "MatchesMask(" + Shown(name) + ", " + Shown(mask) + ") is "
                                + (got ? "true" : "false"));
}

void checkExpand(const QString &p)
{
    const QString e = ExpandFileName(p);
    FUZZ_CHECK(e.size() >= 3 && e.at(0).isLetter() && e.at(1) == ':' && e.at(2) == '\\',
               Shown(p) + " expands to " + Shown(e));
    QString rest = e.mid(3);
    if (rest.endsWith('\\'))
        rest.chop(1); // a folder keeps its trailing backslash
    if (!rest.isEmpty())
        for (const QString &part : rest.split('\\'))
            FUZZ_CHECK(!part.isEmpty() && part != "." && part != "..",
                       Shown(p) + " expands to " + Shown(e));
    FUZZ_CHECK(ExpandFileName(e) == e,
               Shown(p) + " expands to " + Shown(e) + ", then to " + Shown(ExpandFileName(e)));
}

void checkHost(const QString &p)
{
    const QString e = ExpandFileName(p);
    const QString host = TDriveTable::Instance().ToHost(p);
    if (host.isEmpty())
        return;
    const QString root = TDriveTable::Instance().HostFolder(e.at(0));
    FUZZ_CHECK(!root.isEmpty() && (host == root || host.startsWith(root + '/')),
               Shown(p) + " is on the host at " + Shown(host) + ", outside " + Shown(root));
    for (const QString &part : host.mid(root.size()).split('/', Qt::SkipEmptyParts))
        FUZZ_CHECK(part != "." && part != "..", Shown(p) + " is on the host at " + Shown(host));
    const QString back = TDriveTable::Instance().ToWindows(host);
    FUZZ_CHECK(SameText(ExcludeTrailingBackslash(back), ExcludeTrailingBackslash(e)),
               Shown(p) + " is " + Shown(host) + " on the host and " + Shown(back) + " again");
}

void checkWindows(const QString &relative)
{
    if (relative.contains('\\'))
        return; // a host name with "\" has no Windows path
    const QString root = DriveHostRoot();
    const QString host = QDir::cleanPath(root + '/' + relative);
    if (host != root && !host.startsWith(root + '/'))
        return;
    const QString win = TDriveTable::Instance().ToWindows(host);
    FUZZ_CHECK(win.startsWith("C:\\"), Shown(host) + " is " + Shown(win));
    const QString again = TDriveTable::Instance().ToHost(win);
    FUZZ_CHECK(SameText(again, host), Shown(host) + " is " + Shown(win) + ", then " + Shown(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool mapped = (mapDrives(), true);
    (void)mapped;
    TFuzzInput in(data, size);
    const QString p = QString::fromUtf8(in.TakeField());
    const QString q = QString::fromUtf8(in.Rest());
    checkText(p, q);
    checkSplitAndJoin(p, q);
    checkMask(p, q);
    checkExpand(p);
    checkHost(p);
    checkWindows(q);
    return 0;
}
