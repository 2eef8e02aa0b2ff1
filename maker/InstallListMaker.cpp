/*
 * Builds the install list from a record description and the files under a server root. Each record
 * is measured, turned into an INI section and collected with its catalogs' checksum lists; the
 * whole text is encoded in Windows-1252 and, when a key is given, signed with Ed25519.
 * MakeInstallList only builds in memory; PublishInstallList writes the result afterwards, so a
 * refusal leaves the server untouched.
 */
#include "InstallListMaker.h"

#include "CodePage.h"
#include "FileReplace.h"
#include "FileSystem.h"
#include "Signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvo {

namespace {

QByteArray ReadKey(const QString &keyHost)
{
    QFile file(keyHost);
    if (!file.open(QIODevice::ReadOnly))
        throw EMakerError(QStringLiteral("The key \"%1\" cannot be read: %2")
                              .arg(keyHost, file.errorString()));
    return file.readAll();
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList SectionLines(const TRecordDescription &r, const TServerContent &c)
{
    QStringList lines = {
        '[' + r.Section + ']',
        "Enabled=" + Flag(r.Enabled),
        "Install=" + Flag(r.Install),
        "Category=" + r.Category,
        "NodePath=" + r.NodePath,
        "ZipName=" + r.ZipName,
        "ServerPath=" + r.ServerPath,
        "DestPath=" + r.DestPath,
        "SizeMB=" + FormatSizeMB(c.Bytes),
        "Updated=" + c.Updated.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
    };
    // Only packages carry a SHA256 line; a catalog is checked through its checksum lists instead.
    if (!c.Sha256.isEmpty())
        lines << "SHA256=" + c.Sha256;
    for (const TChecksumList &list : c.Lists)
        lines << (list.SubFolder.isEmpty() ? ChecksumListName
                                           : ChecksumListName + '.' + list.SubFolder)
                         + '=' + list.TextSha256;
    lines << QString(); // a blank line after every section
    return lines;
}

void Replace(const QString &host, const QByteArray &bytes)
{
    if (!ReplaceFileContents(WindowsPath(host), bytes))
        throw EMakerError(QStringLiteral("\"%1\" cannot be written").arg(host));
}

} // namespace

// Rounds half to even on bytes / 1024. For example, 1536 bytes gives 1 thousandth with rest 512
// and an odd count, so 2, giving "0.002"; 512 bytes stays at 0, giving "0.000"; 1 024 000 bytes
// gives "1.000".
QString FormatSizeMB(qint64 bytes)
{
    // Thousandths of the list's megabyte are bytes / 1024: rounded in whole numbers, exactly.
    qint64 thousandths = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && thousandths % 2 == 1))
        ++thousandths;
    // The fraction is zero-padded to three digits, so 5 thousandths print as "0.005".
    return QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10,
                                                               QLatin1Char('0'));
}

TMadeList MakeInstallList(const TMakerOptions &options)
{
    if (!QFileInfo(options.RootHost).isDir())
        throw EMakerError(QStringLiteral("The server root \"%1\" is not a folder")
                              .arg(options.RootHost));
    TMadeList made;
    made.ListHost = ServerHostPath(options.RootHost, QStringLiteral("/ZVODL/InstallList.ini"));
    QStringList lines;
    for (const TRecordDescription &record : ReadRecordDescriptions(options.RecordsHost)) {
        const TServerContent content = MeasureRecord(options.RootHost, record);
        lines << SectionLines(record, content);
        // Lists are gathered in record order for PublishInstallList, which writes them before the
        // list that names their checksums.
        made.Lists << content.Lists;
        ++made.RecordCount;
    }
    // Every field was checked to fit the code page.
    made.ListBytes = StringToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!options.KeyHost.isEmpty()) {
        try {
            made.Signature = SignEd25519(made.ListBytes, ReadKey(options.KeyHost));
        } catch (const EMakerError &) {
            throw;
        } catch (const EZVOError &e) {
            throw EMakerError(QStringLiteral("The key \"%1\" cannot sign: %2")
                                  .arg(options.KeyHost, e.Message()));
        }
    }
    return made;
}

void PublishInstallList(const TMadeList &made)
{
    // The checksum lists go first, so the new list never names a checksum list that is not yet on
    // the server.
    for (const TChecksumList &list : made.Lists)
        Replace(list.HostFolder + '/' + ChecksumListName, list.Text);
    if (!QDir().mkpath(QFileInfo(made.ListHost).path()))
        throw EMakerError(QStringLiteral("\"%1\" cannot be made").arg(QFileInfo(made.ListHost).path()));
    const QString signatureHost = made.ListHost + QStringLiteral(".sig");
    // No moment with a new list beside an old signature that a reader could take as its own.
    if (QFileInfo::exists(signatureHost) && !RemoveFile(WindowsPath(signatureHost)))
        throw EMakerError(QStringLiteral("The old signature \"%1\" cannot be removed")
                              .arg(signatureHost));
    Replace(made.ListHost, made.ListBytes);
    if (!made.Signature.isEmpty())
        Replace(signatureHost, made.Signature);
}

// The catch order is the same as in MakeInstallList: the maker's own errors pass through, and
// other errors get the key's name.
QString PublicKeyHex(const QString &keyHost)
{
    try {
        return QString::fromLatin1(Ed25519PublicKey(ReadKey(keyHost)).toHex());
    } catch (const EMakerError &) {
        throw;
    } catch (const EZVOError &e) {
        throw EMakerError(QStringLiteral("The key \"%1\": %2").arg(keyHost, e.Message()));
    }
}

} // namespace zvo
