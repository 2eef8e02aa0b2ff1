// ZVOMakeInstallList on a small server tree: the list's exact bytes, the catalogs' checksum
// lists as sha256sum checks them, the signature as openssl checks it, the list read back by
// the installer's reader, and every refusal leaving everything as it was.
#include "Drives.h"
#include "FamilyFormats.h"
#include "InstallListMaker.h"
#include "InstallListReader.h"
#include "Signature.h"
#include "TempDrive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

namespace {

// Signing key kept with the test sources for tests only; the signing test and every refusal pass
// it with --key.
const QString kKey = QStringLiteral(ZVO_SOURCE_DIR "/tests/support/keys/TEST_ONLY_list_signing_key.pem");
// Base modification time of the fixture files; every expected Updated value is this time or an
// offset from it.
const QDateTime kNoon(QDate(2026, 11, 30), QTime(12, 0, 0));

// Outcome of one child process; code stays -1 unless the process ended normally within the wait,
// so a hang or a crash never passes as exit code 0 or 1.
struct TRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end, waiting at most 60 seconds, and collects both outputs as UTF-8 text;
// an empty dir leaves the working folder as inherited.
TRun RunProgram(const QString &program, const QStringList &args, const QString &dir = QString())
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    TRun r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Lower-case hex SHA-256, the form the list lines and the sha256sum lines carry.
QString Sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One repeated byte, so every fixture file's size and checksum are known in advance.
QByteArray Bytes(char fill, int size)
{
    return QByteArray(size, fill);
}

// The record description of the fixture, one section per record.
const QStringList kDescription = {
    "[Sarvel Alpha]",
    "Category=SarvelCoreFiles",
    "NodePath=Sarvel\\Core Files\\Alpha\\",
    "ZipName=Alpha.zip",
    "ServerPath=/ZVODL/Sarvel/",
    "DestPath=Programs\\Sarvel\\",
    "",
    "[Docs Documentation]",
    "Enabled=0",
    "Category=Docs",
    "NodePath=Documentation\\",
    "ZipName=Docs.zip",
    "ServerPath=/ZVODL/Docs/",
    "DestPath=Docs\\",
    "",
    "[Catalog APASS]",
    "Install=0",
    "Category=Catalogs",
    "NodePath=APASS\\",
    "ZipName=",
    "ServerPath=/STARCATS/APASS/",
    "DestPath=",
    "",
    "[Catalog UCAC4]",
    "Install=0",
    "Category=Catalogs",
    "NodePath=UCAC4\\",
    "ServerPath=/STARCATS/UCAC4/",
};

} // namespace

class Maker : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        // 2560 bytes are 2.5 thousandths (down to the even 2), 3584 are 3.5 (up to 4).
        Put("server/ZVODL/Sarvel/Alpha.zip", Bytes('A', 2560), kNoon);
        Put("server/ZVODL/Docs/Docs.zip", Bytes('D', 3584), kNoon.addSecs(60));
        // APASS_01 is written first and half an hour later than APASS_00; its checksum list must
        // still come out in name order, and the catalog's Updated takes the latest time, 12:30.
        Put("server/STARCATS/APASS/APASS_01.dat", Bytes('1', 900), kNoon.addSecs(1800));
        Put("server/STARCATS/APASS/APASS_00.dat", Bytes('0', 700), kNoon);
        Put("server/STARCATS/UCAC4/u4i/u4index.asc", Bytes('i', 1000), kNoon);
        // UCAC4 keeps its files only in subfolders, a day apart: each subfolder gets its own
        // checksum list, and the catalog's Updated becomes the next day's 12:00.
        Put("server/STARCATS/UCAC4/u4b/u4b_001-099.zip", Bytes('b', 1048), kNoon.addDays(1));
        WriteDescription(kDescription);
    }

    // Writes the file, then sets the modification time that the builder reports as Updated; the
    // file is opened because setFileTime acts on an open file.
    void Put(const QString &relative, const QByteArray &bytes, const QDateTime &time)
    {
        FDrive.WriteFile(relative, bytes);
        QFile f(FDrive.Host(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // The description lives beside the server tree, not in it, so rewriting it never shows in
    // Tree(); lines are joined with CRLF and end with one, and head lets a test put a byte-order
    // mark first.
    void WriteDescription(const QStringList &lines, const QByteArray &head = {})
    {
        FDrive.WriteFile("records.ini", head + lines.join("\r\n").toUtf8() + "\r\n");
    }

    // Runs the builder over the server root with the description; extra appends options such as
    // --key.
    TRun Make(const QStringList &extra = {})
    {
        return RunProgram(QStringLiteral(ZVO_MAKE_INSTALL_LIST_EXE),
                   QStringList{"--root", Root(), "--records", FDrive.Host("records.ini")} + extra);
    }

    QString Root() const { return FDrive.Host("server"); }
    QByteArray Read(const QString &relative) const { return FDrive.ReadFile("server/" + relative); }
    // The builder writes the list here and, when signing, the .sig beside it.
    QString List() const { return Root() + "/ZVODL/InstallList.ini"; }

    // Every file under the server root with its bytes, to see that nothing changed.
    QMap<QString, QByteArray> Tree() const
    {
        QMap<QString, QByteArray> files;
        // Hidden files are included so that a hidden side file also counts as a change; keys are
        // paths relative to the root, and QMap equality compares both names and bytes.
        QDirIterator it(Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files.insert(QDir(Root()).relativeFilePath(f.fileName()), f.readAll());
        }
        return files;
    }

    QByteArray SumsOf(const QStringList &names, const QList<QByteArray> &contents) const
    {
        // Checksum-list text as sha256sum writes it: hash, two spaces, name, LF line end; names
        // and contents pair by index.
        QByteArray text;
        for (int i = 0; i < names.size(); ++i)
            text += Sha(contents[i]).toLatin1() + "  " + names[i].toUtf8() + "\n";
        return text;
    }

    TempDrive FDrive;
};

TEST_F(Maker, WritesTheListAndTheCatalogsChecksumListsByteForByte)
{
    const TRun run = Make();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    // Names go in sorted order, not the order the files were written.
    const QByteArray apass = SumsOf({"APASS_00.dat", "APASS_01.dat"},
                                    {Bytes('0', 700), Bytes('1', 900)});
    const QByteArray u4i = SumsOf({"u4index.asc"}, {Bytes('i', 1000)});
    const QByteArray u4b = SumsOf({"u4b_001-099.zip"}, {Bytes('b', 1048)});
    EXPECT_EQ(Read("STARCATS/APASS/SHA256SUMS"), apass);
    EXPECT_EQ(Read("STARCATS/UCAC4/u4i/SHA256SUMS"), u4i);
    EXPECT_EQ(Read("STARCATS/UCAC4/u4b/SHA256SUMS"), u4b);
    EXPECT_FALSE(QFile::exists(Root() + "/STARCATS/UCAC4/SHA256SUMS")) << "a folder without files";

    // Every record comes out with one fixed key order, Enabled and Install filled in as 1 where
    // left out, ZipName and DestPath added empty for UCAC4, then SizeMB, Updated and checksums.
    // Catalog sizes sum their files: APASS 700+900=1600 bytes, UCAC4 1000+1048=2048 bytes, both
    // 0.002. Packages carry the zip's SHA256; catalogs carry each checksum list's hash, a bare
    // SHA256SUMS key for the catalog folder itself and SHA256SUMS.<subfolder> otherwise, in name
    // order, u4b before u4i.
    const QStringList expected = {
        "[Sarvel Alpha]", "Enabled=1", "Install=1", "Category=SarvelCoreFiles",
        "NodePath=Sarvel\\Core Files\\Alpha\\", "ZipName=Alpha.zip", "ServerPath=/ZVODL/Sarvel/",
        "DestPath=Programs\\Sarvel\\", "SizeMB=0.002", "Updated=2026-11-30 12:00:00",
        "SHA256=" + Sha(Bytes('A', 2560)), "",
        "[Docs Documentation]", "Enabled=0", "Install=1", "Category=Docs",
        "NodePath=Documentation\\", "ZipName=Docs.zip", "ServerPath=/ZVODL/Docs/",
        "DestPath=Docs\\", "SizeMB=0.004", "Updated=2026-11-30 12:01:00",
        "SHA256=" + Sha(Bytes('D', 3584)), "",
        "[Catalog APASS]", "Enabled=1", "Install=0", "Category=Catalogs", "NodePath=APASS\\",
        "ZipName=", "ServerPath=/STARCATS/APASS/", "DestPath=", "SizeMB=0.002",
        "Updated=2026-11-30 12:30:00", "SHA256SUMS=" + Sha(apass), "",
        "[Catalog UCAC4]", "Enabled=1", "Install=0", "Category=Catalogs", "NodePath=UCAC4\\",
        "ZipName=", "ServerPath=/STARCATS/UCAC4/", "DestPath=", "SizeMB=0.002",
        "Updated=2026-12-01 12:00:00", "SHA256SUMS.u4b=" + Sha(u4b),
        "SHA256SUMS.u4i=" + Sha(u4i), "",
    };
    // Compared as bytes: CRLF line ends, and the final blank line plus the joined CRLF leave the
    // file ending in an empty line.
    EXPECT_EQ(Read("ZVODL/InstallList.ini"), expected.join("\r\n").toLatin1() + "\r\n");

    // The checksum lists are what sha256sum itself checks.
    for (const QString folder : {"STARCATS/APASS", "STARCATS/UCAC4/u4i", "STARCATS/UCAC4/u4b"}) {
        // --strict makes sha256sum fail on any malformed line; it runs inside each folder because
        // the lists hold bare names.
        const TRun check = RunProgram("sha256sum", {"--strict", "-c", "SHA256SUMS"}, Root() + '/' + folder);
        EXPECT_EQ(check.code, 0) << folder.toStdString() << ": " << check.out.toStdString()
                                 << check.err.toStdString();
    }
}

TEST_F(Maker, SignsTheListSoThatOpensslAndTheInstallerAcceptIt)
{
    ASSERT_EQ(Make({"--key", kKey}).code, 0);
    const QByteArray list = Read("ZVODL/InstallList.ini");
    const QByteArray signature = Read("ZVODL/InstallList.ini.sig");
    // 64 bytes is the size of an Ed25519 signature.
    ASSERT_EQ(signature.size(), 64);

    // The key pair's public half as the installer's build setting holds it.
    const TRun printed = RunProgram(QStringLiteral(ZVO_MAKE_INSTALL_LIST_EXE), {"--print-public-key", kKey});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    QFile hexFile(QStringLiteral(ZVO_SOURCE_DIR "/tests/support/keys/TEST_ONLY_list_signing_key.pub.hex"));
    ASSERT_TRUE(hexFile.open(QIODevice::ReadOnly));
    // The printed key must match the hex copy kept beside the test key; its bytes then verify the
    // signature.
    EXPECT_EQ(printed.out.trimmed(), QString::fromLatin1(hexFile.readAll()).trimmed());
    const QByteArray publicKey = QByteArray::fromHex(printed.out.trimmed().toLatin1());

    EXPECT_TRUE(VerifyEd25519(list, signature, publicKey));
    QByteArray altered = list;
    // The first Install=0 belongs to the APASS record and +8 is its digit, so exactly one byte
    // changes from 0 to 1 and the signature must no longer hold.
    altered[altered.indexOf("Install=0") + 8] = '1';
    EXPECT_FALSE(VerifyEd25519(altered, signature, publicKey));

    // openssl derives the PEM public key from the private key file itself, apart from the
    // builder's own printing.
    const TRun pub = RunProgram("openssl", {"pkey", "-in", kKey, "-pubout", "-out", FDrive.Host("pub.pem")});
    ASSERT_EQ(pub.code, 0) << pub.err.toStdString();
    // -rawin makes pkeyutl verify the list's bytes as they are, which Ed25519 needs, against the
    // .sig beside it.
    const TRun verify = RunProgram("openssl", {"pkeyutl", "-verify", "-pubin", "-inkey", FDrive.Host("pub.pem"),
                                        "-rawin", "-in", List(), "-sigfile", List() + ".sig"});
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();

    // Built again over its own checksum lists, unsigned: the same list, and no signature left
    // that does not belong to it.
    ASSERT_EQ(Make().code, 0);
    // The SHA256SUMS files left by the first run must change no sum, size or date in the list.
    EXPECT_EQ(Read("ZVODL/InstallList.ini"), list);
    EXPECT_FALSE(QFile::exists(List() + ".sig"));
}

TEST_F(Maker, ListReadsBackThroughTheInstallersReaderAsDescribed)
{
    ASSERT_EQ(Make().code, 0);
    TInstallTable table;
    QString error;
    // The reader takes the list's path in the Windows form the drive table gives for the host
    // path.
    ASSERT_TRUE(ReadInstallList(TDriveTable::Instance().ToWindows(List()), table, error))
        << error.toStdString();
    ASSERT_EQ(table.RecordCount(), 4);

    // One record's expected fields in the order the list writes them; sums maps a subfolder name
    // to its list's hash, with an empty name for the catalog folder itself.
    struct TExpected {
        bool enabled, install;
        QString category, nodePath, zipName, serverPath, destPath;
        double sizeMB;
        QDateTime updated;
        QString sha256;
        QMap<QString, QString> sums;
    };
    // The catalog hashes are taken from the checksum lists on disk, so the reader is checked
    // against what the builder actually wrote.
    const QList<TExpected> expected = {
        {true, true, "SarvelCoreFiles", "Sarvel\\Core Files\\Alpha\\", "Alpha.zip",
         "/ZVODL/Sarvel/", "Programs\\Sarvel\\", 0.002, kNoon, Sha(Bytes('A', 2560)), {}},
        {false, true, "Docs", "Documentation\\", "Docs.zip", "/ZVODL/Docs/", "Docs\\", 0.004,
         kNoon.addSecs(60), Sha(Bytes('D', 3584)), {}},
        {true, false, "Catalogs", "APASS\\", "", "/STARCATS/APASS/", "", 0.002,
         kNoon.addSecs(1800), "", {{"", Sha(Read("STARCATS/APASS/SHA256SUMS"))}}},
        {true, false, "Catalogs", "UCAC4\\", "", "/STARCATS/UCAC4/", "", 0.002, kNoon.addDays(1),
         "", {{"u4i", Sha(Read("STARCATS/UCAC4/u4i/SHA256SUMS"))},
              {"u4b", Sha(Read("STARCATS/UCAC4/u4b/SHA256SUMS"))}}},
    };
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TInstallRecord &r = table.Record(i);
        const TExpected &e = expected[i];
        EXPECT_EQ(r.Enabled, e.enabled);
        EXPECT_EQ(r.Install, e.install);
        EXPECT_EQ(r.Category, e.category);
        EXPECT_EQ(r.NodePath, e.nodePath);
        EXPECT_EQ(r.ZipName, e.zipName);
        EXPECT_EQ(r.ServerPath, e.serverPath);
        EXPECT_EQ(r.DestPath, e.destPath);
        // Sizes are parsed back from text such as 0.002, so they are compared with floating-point
        // tolerance.
        EXPECT_DOUBLE_EQ(r.SizeMB, e.sizeMB);
        EXPECT_EQ(r.Updated, e.updated);
        EXPECT_EQ(r.SHA256, e.sha256);
        // QMap equality does not depend on the order the keys were read in.
        EXPECT_EQ(r.SHA256SUMS, e.sums);
    }
}

TEST_F(Maker, RefusesAFaultyRecordNamingItAndWritesNothing)
{
    struct TCase {
        QString what;       // the description line changed
        QString line;       // its new text
        QString message;    // part of the refusal
    };
    // 51 characters, one over the limit of 50 that the message names.
    const QString longCategory(51, 'c');
    // Each case changes a single line of the fixture. The long ServerPath is /ZVODL/ (7) + 75 + /
    // (1) = 83 characters, three over 80.
    const QList<TCase> cases = {
        {"ZipName=Alpha.zip", "ZipName=Beta.zip", "the package"},
        {"ZipName=Alpha.zip", "ZipName=sub/Alpha.zip", "holds a path separator"},
        {"ZipName=Alpha.zip", "ZipName=..\\Alpha.zip", "holds a path separator"},
        {"ZipName=Alpha.zip", "ZipName=NUL.zip", "is a device name on Windows"},
        {"ZipName=Alpha.zip", "ZipName=Alpha.zip.", "ends with a dot or blank"},
        {"DestPath=Programs\\Sarvel\\", "DestPath=Programs\\aux\\", "holds \"aux\", which is a device name"},
        {"DestPath=Programs\\Sarvel\\", "DestPath=Programs\\..\\..\\Windows\\", "leads out of the installation folder"},
        {"DestPath=Programs\\Sarvel\\", "DestPath=... \\x\\", "leads out of the installation folder"},
        {"DestPath=Programs\\Sarvel\\", "DestPath=C:\\Windows\\", "names a drive"},
        {"DestPath=Programs\\Sarvel\\", "DestPath=\\Windows\\", "is an absolute path"},
        {"Category=SarvelCoreFiles", "Category=" + longCategory, "Category is 51 characters long, at most 50"},
        {"ServerPath=/ZVODL/Sarvel/", "ServerPath=/ZVODL/" + QString(75, 's') + '/', "ServerPath is 83 characters long, at most 80"},
        {"ServerPath=/ZVODL/Sarvel/", "ServerPath=/ZVODL/../../ZVODL/Sarvel/", "leads out of the server root"},
        {"ServerPath=/ZVODL/Sarvel/", "ServerPath=/ZVODL/.../Sarvel/", "leads out of the server root"},
        {"ServerPath=/ZVODL/Sarvel/", "ServerPath=/ZVODL/a:b/", "holds \"a:b\", which names a drive or stream"},
        {"NodePath=Sarvel\\Core Files\\Alpha\\", "NodePath=Sarvel\\Кирилл\\", "Windows-1252 cannot hold"},
        {"Category=SarvelCoreFiles", "SizeMB=1.5", "unknown key SizeMB"},
        {"Category=SarvelCoreFiles", "Install=yes", "Install \"yes\" is not a number"},
        {"ServerPath=/STARCATS/UCAC4/", "ServerPath=/STARCATS/UCAC5/", "the catalog folder"},
        {"[Docs Documentation]", "[Sarvel Alpha]", "the section appears twice"},
    };
    // An older list already on the server must survive each refusal byte for byte; before is taken
    // once, since only the description outside the server tree changes between cases.
    FDrive.WriteFile("server/ZVODL/InstallList.ini", "[Old]\r\n");
    const QMap<QString, QByteArray> before = Tree();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList description = kDescription;
        const int at = description.indexOf(c.what);
        ASSERT_GE(at, 0);
        description[at] = c.line;
        // UTF-8 with its mark, so that a character beyond Windows-1252 reaches the builder.
        WriteDescription(description, "\xEF\xBB\xBF");
        // Signing is asked for as well, so a refusal must also leave no signature behind.
        const TRun run = Make({"--key", kKey});
        // Exit code 1 is the refusal; -1 from RunProgram would mean the builder hung or crashed.
        EXPECT_EQ(run.code, 1);
        // The refusal must name the record's section: the header itself in the duplicate case,
        // else the last header above the changed line with its brackets stripped. For SizeMB=1.5,
        // which replaces Category at index 1, the only earlier header is [Sarvel Alpha], giving
        // Sarvel Alpha.
        const QString section = c.line.startsWith('[') ? c.line.mid(1, c.line.size() - 2)
                                : description.mid(0, at).filter(QRegularExpression("^\\[")).last().mid(1).chopped(1);
        EXPECT_TRUE(run.err.contains('"' + section + '"')) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(Tree(), before) << "something was written";
    }
}

// A catalog file or folder the installer's listing would leave out never reaches a list.
TEST_F(Maker, RefusesCatalogNamesTheInstallerWouldLeaveOut)
{
    // Each case adds one file the installer's listing would skip: a device name, a name ending in
    // a blank, and a file inside a folder whose name ends in a dot.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {"STARCATS/APASS/CON.dat", "\"" + FDrive.Host("server/STARCATS/APASS/CON.dat")
                                       + "\" is a device name on Windows"},
        {"STARCATS/APASS/APASS_02.dat ", "ends with a dot or blank"},
        {"STARCATS/UCAC4/u4x./u4x.dat", "the folder name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        Put("server/" + c.file, "x", kNoon);
        // Taken after the bad file is added, so only writes by the builder count as changes.
        const QMap<QString, QByteArray> before = Tree();
        const TRun run = Make({"--key", kKey});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(Tree(), before) << "something was written";
        // The bad file goes after each case so the next case sees only its own; rmdir removes only
        // an empty folder, so it drops u4x. but leaves APASS in place.
        QFile::remove(FDrive.Host("server/" + c.file));
        QDir().rmdir(QFileInfo(FDrive.Host("server/" + c.file)).path());
    }
}
