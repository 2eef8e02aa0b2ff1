// ZIP extraction on real archives written with libzip: entries land under the destination
// with their relative paths, hostile names and links are refused before anything is written,
// and a damaged entry, a stop or a failed write never leaves a half file under a real name.
#include "FileSystem.h"
#include "SaveFile.h"
#include "TempDrive.h"
#include "ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>
#include <zip.h>

using namespace zvo;
using zvo::test::HostTree;
using zvo::test::TempDrive;

static_assert(std::is_base_of_v<EZVOError, EZipError>);
static_assert(std::is_base_of_v<EZipError, EZipStopped>);

namespace {

struct TSpec {
    QByteArray Name;
    QByteArray Content;
    bool Store = false;   // no compression, so the data can be found and damaged
    bool Link = false;    // a Unix symbolic link whose target is the content
    time_t LastWrite = 0; // 0: libzip's default (now)
    bool Unflagged = false; // the name's bytes without the UTF-8 flag (as libzip guesses)
    zip_int32_t Method = ZIP_CM_DEFAULT; // unless Store
};

void writeZip(const QString &host, const std::vector<TSpec> &entries)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(host).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const TSpec &e : entries) {
        zip_int64_t index = -1;
        if (e.Name.endsWith('/')) {
            index = zip_dir_add(za, e.Name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *src =
                zip_source_buffer(za, e.Content.constData(), zip_uint64_t(e.Content.size()), 0);
            index = zip_file_add(za, e.Name.constData(), src,
                                 e.Unflagged ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8);
        }
        ASSERT_GE(index, 0) << e.Name.constData() << ": " << zip_strerror(za);
        const zip_uint64_t i = zip_uint64_t(index);
        if (e.Store || e.Method != ZIP_CM_DEFAULT) {
            ASSERT_EQ(zip_set_file_compression(za, i, e.Store ? ZIP_CM_STORE : e.Method, 0), 0);
        }
        if (e.Link)
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (e.LastWrite)
            zip_file_set_mtime(za, i, e.LastWrite, 0);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Bytes that deflate compresses only in part, so an entry spans several read chunks.
QByteArray filler(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char('a' + (x >> 16) % 16);
    }
    return bytes;
}


// Empties the drive between the cases of a table.
void clear(const TempDrive &drive)
{
    QDir(drive.HostRoot()).removeRecursively();
    QDir().mkpath(drive.HostRoot());
}

QString extractError(const QString &archive, const QString &dest,
                     const TZipProgress &progress = {})
{
    try {
        TZipReader(archive).ExtractAll(dest, progress);
    } catch (const EZipError &e) {
        return e.Message();
    }
    return QString();
}

// Where an entry's data starts in the archive and how long it is, from its local header.
struct TDataSpan {
    qsizetype Start = -1;
    qsizetype Size = 0;
    qsizetype Header = -1;
};

quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8
         | quint32(uchar(b[at + 2])) << 16 | quint32(uchar(b[at + 3])) << 24;
}

void putLe32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

TDataSpan dataOf(const QByteArray &zip, const QByteArray &name)
{
    TDataSpan span;
    span.Header = zip.indexOf(name) - 30; // its first copy is in the local header
    const qsizetype extra = uchar(zip[span.Header + 28]) | uchar(zip[span.Header + 29]) << 8;
    span.Start = span.Header + 30 + name.size() + extra;
    span.Size = qsizetype(le32(zip, span.Header + 18));
    return span;
}

// The entry's header in the central directory: its last copy of the name.
qsizetype centralHeaderOf(const QByteArray &zip, const QByteArray &name)
{
    return zip.lastIndexOf(name) - 46;
}

} // namespace

TEST(ZipReader, ExtractsFoldersAndNestedPathsWithTheirTimes)
{
    TempDrive drive;
    const time_t when = 1700000000; // an even second: ZIP times have a 2 s step
    const QByteArray deep = filler(300000, 1);
    writeZip(drive.Host("in.zip"), {{"Docs/", {}},
                                    {"Docs/Read me.txt", "hello\r\n", false, false, when},
                                    {"Data/Sub/deep/values.bin", deep, false, false, when},
                                    {"Win\\Style\\file.txt", "back", false, false, when},
                                    {"./top.txt", "top", true, false, when},
                                    {"Empty.dat", "", false, false, when}});

    TZipReader reader("C:\\in.zip");
    ASSERT_EQ(reader.Entries().size(), 6);
    EXPECT_TRUE(reader.Entries()[0].IsDirectory);
    EXPECT_EQ(reader.Entries()[2].Size, deep.size());
    reader.ExtractAll("C:\\Work\\Dest\\");

    EXPECT_EQ(HostTree(drive.Host("Work")),
              QStringList({"Dest", "Dest/Data", "Dest/Data/Sub", "Dest/Data/Sub/deep",
                           "Dest/Data/Sub/deep/values.bin", "Dest/Docs", "Dest/Docs/Read me.txt",
                           "Dest/Empty.dat", "Dest/Win", "Dest/Win/Style",
                           "Dest/Win/Style/file.txt", "Dest/top.txt"}));
    EXPECT_EQ(drive.ReadFile("Work/Dest/Data/Sub/deep/values.bin"), deep);
    EXPECT_EQ(drive.ReadFile("Work/Dest/Docs/Read me.txt"), "hello\r\n");
    EXPECT_EQ(drive.ReadFile("Work/Dest/Win/Style/file.txt"), "back");
    EXPECT_EQ(drive.ReadFile("Work/Dest/top.txt"), "top");
    EXPECT_EQ(drive.ReadFile("Work/Dest/Empty.dat"), "");
    for (const char *file : {"Docs/Read me.txt", "Data/Sub/deep/values.bin", "Empty.dat"})
        EXPECT_EQ(QFileInfo(drive.Host("Work/Dest/") + file).lastModified().toSecsSinceEpoch(),
                  when)
            << file;
}

// Stored and deflated entries are inflated and checked by the reader itself, others by
// libzip; each of any length arrives whole, across chunk boundaries too.
TEST(ZipReader, ExtractsEntriesOfEveryMethodAndLength)
{
    TempDrive drive;
    std::vector<TSpec> entries;
    for (const zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE, ZIP_CM_BZIP2}) {
        for (const qsizetype size : {0, 1, 65536, 3 * 65536 + 100, 1200000}) {
            TSpec e;
            e.Name = QByteArray::number(method) + "/" + QByteArray::number(size) + ".bin";
            e.Content = filler(size, char(size + method));
            e.Method = method;
            entries.push_back(e);
        }
    }
    writeZip(drive.Host("in.zip"), entries);

    TZipReader("C:\\in.zip").ExtractAll("C:\\Dest\\");
    for (const TSpec &e : entries)
        EXPECT_EQ(drive.ReadFile("Dest/" + QString(e.Name)), e.Content) << e.Name.constData();
}

TEST(ZipReader, ReplacesFilesAndFindsFoldersWithoutRegardToCase)
{
    TempDrive drive;
    drive.WriteFile("Dest/Programs/README.TXT", "an older and much longer text");
    drive.WriteFile("Dest/keep.txt", "untouched");
    writeZip(drive.Host("in.zip"), {{"programs/readme.txt", "new"}, {"PROGRAMS/added.txt", "a"}});

    TZipReader("C:\\in.zip").ExtractAll("C:\\Dest");
    EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({"Programs", "Programs/README.TXT",
                                                     "Programs/added.txt", "keep.txt"}));
    EXPECT_EQ(drive.ReadFile("Dest/Programs/README.TXT"), "new");
    EXPECT_EQ(drive.ReadFile("Dest/keep.txt"), "untouched");
}

// Each name is where a careless extractor into C:\Work\Dest\ would put a file: `lands` is
// that place on the drive. The whole archive is refused before its harmless first entry.
TEST(ZipReader, RefusesNamesThatLeaveTheDestinationBeforeWritingAnything)
{
    TempDrive drive;
    QString hostRoot = drive.HostRoot();
    struct Case {
        QString Name;
        QString Lands;
    } const cases[] = {
        {"../evil.txt", "Work/evil.txt"},
        {"..\\evil.txt", "Work/evil.txt"},
        {"sub/../../evil.txt", "Work/evil.txt"},
        {"sub\\..\\..\\evil.txt", "Work/evil.txt"},
        {"a\\..\\..\\x", "Work/x"},
        {"sub/..\\../evil.txt", "Work/evil.txt"},
        {".. \\evil.txt", "Work/evil.txt"}, // Windows drops the trailing blank
        {hostRoot + "/Work/abs.txt", "Work/abs.txt"},
        {"\\Work\\abs.txt", "Work/abs.txt"}, // the root of the current drive, C:
        {"C:/Work/drive.txt", "Work/drive.txt"},
        {"C:\\Work\\drive.txt", "Work/drive.txt"},
        {"C:drive.txt", "drive.txt"}, // C:'s current folder is its root
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        if (!c.Name.contains(':') && !c.Name.startsWith('/') && !c.Name.startsWith('\\')
            && !c.Name.contains(' ')) { // the relative cases really land there on the host
            const QString naive = drive.Host("Work/Dest/") + QString(c.Name).replace('\\', '/');
            EXPECT_EQ(QDir::cleanPath(naive), drive.Host(c.Lands));
        }
        clear(drive);
        QDir().mkpath(drive.Host("Work"));
        writeZip(drive.Host("in.zip"), {{"good.txt", "fine"}, {c.Name.toUtf8(), "evil"}});

        const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
        EXPECT_TRUE(error.contains(c.Name)) << error.toStdString();
        EXPECT_TRUE(error.contains("nothing was extracted")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(drive.Host(c.Lands)));
        EXPECT_EQ(HostTree(drive.HostRoot()), QStringList({"Work", "in.zip"}));
    }
}

// Names the rule takes arrive as they are: the longest file name a component may have, "%"
// that a careless message or format would eat, and a name like the side files of another
// writer.
TEST(ZipReader, ExtractsEveryNameTheRuleTakesUnchanged)
{
    TempDrive drive;
    const QByteArray longest(255, 'n');
    const std::vector<TSpec> entries = {{"sub/" + longest, "long"}, {"100%.txt", "percent"},
                                        {"%1%2.dat", "args"},       {"%s%n/%d.txt", "format"},
                                        {"x", "plain"},             {".x.zvonew", "side"}};
    writeZip(drive.Host("in.zip"), entries);

    TZipReader("C:\\in.zip").ExtractAll("C:\\Dest\\");
    EXPECT_EQ(HostTree(drive.Host("Dest")),
              QStringList({"%1%2.dat", "%s%n", "%s%n/%d.txt", ".x.zvonew", "100%.txt", "sub",
                           "sub/" + QString(longest), "x"}));
    for (const TSpec &e : entries)
        EXPECT_EQ(drive.ReadFile("Dest/" + QString(e.Name)), e.Content) << e.Name.constData();
}

// Names Windows would not take as written, or would take as something else, and paths too
// long for it; each refuses the whole archive before its harmless first entry. Control
// characters are refused also in names without the UTF-8 flag, which libzip shows as CP437
// (with the flag, libzip writes no ESC and refuses to open an archive that has one).
TEST(ZipReader, RefusesNamesTheRuleRefusesBeforeWritingAnything)
{
    TempDrive drive;
    QByteArray deep;
    while (deep.size() <= 32767)
        deep += QByteArray(250, 'd') + '/';
    enum TFlag { Utf8, Unflagged };
    struct Case {
        QByteArray Name;
        TFlag Flag;
        QString Reason;
    } const cases[] = {
        {"a\rb.txt", Utf8, "its name holds a control character"},
        {"a\nb.txt", Utf8, "its name holds a control character"},
        {"a\rb.txt", Unflagged, "its name holds a control character"},
        {"a\nb.txt", Unflagged, "its name holds a control character"},
        {"sub/a\x1b[2J.txt", Unflagged, "its name holds a control character"},
        {"bell\x07/x.txt", Unflagged, "its name holds a control character"},
        {"notes.txt:hidden", Utf8, "its name names a drive or stream"},
        {"sub/CON.txt", Utf8, "its name is a device name on Windows"},
        {"name.", Utf8, "its name ends with a dot or blank"},
        {"folder /x.txt", Utf8, "its name ends with a dot or blank"},
        {". /x.txt", Utf8, "its name is \".\" to Windows"},
        {"%1%2/..", Utf8, "its name climbs with \"..\""},
        {QByteArray(256, 'n'), Utf8, "its name is longer than 255 characters"},
        {deep + "x.txt", Utf8, "its path is longer than 32767 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << QString(c.Name).left(40).toStdString() << " flag "
                                        << c.Flag);
        clear(drive);
        writeZip(drive.Host("in.zip"),
                 {{"good.txt", "fine"}, {c.Name, "bad", false, false, 0, c.Flag == Unflagged}});
        EXPECT_EQ(TZipReader("C:\\in.zip").Entries()[1].Name, QString(c.Name));

        const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
        EXPECT_TRUE(error.contains(QString(c.Name))) << error.left(200).toStdString();
        EXPECT_TRUE(error.contains("(" + c.Reason)) << error.left(200).toStdString();
        EXPECT_TRUE(error.contains("nothing was extracted"));
        EXPECT_EQ(HostTree(drive.HostRoot()), QStringList({"in.zip"}));
    }
}

// The side file's name is known in advance here: a hard link and a symbolic link to a file
// outside are planted there. The extraction takes another name and leaves both alone.
TEST(ZipReader, NeverWritesThroughALinkPlantedAtTheSideName)
{
    TempDrive drive;
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        clear(drive);
        drive.WriteFile("Outside/secret.txt", "secret");
        QDir().mkpath(drive.Host("Dest"));
        writeZip(drive.Host("in.zip"), {{"x.txt", "new"}});
        SeedSideNames(20240611);
        TSaveFile probe(drive.Host("Dest/probe"));
        ASSERT_TRUE(probe.Open());
        const QString side = QFileInfo(probe.SideName()).fileName();
        probe.Cancel();
        SeedSideNames(20240611);
        const QByteArray outside = QFile::encodeName(drive.Host("Outside/secret.txt"));
        const QByteArray planted = QFile::encodeName(drive.Host("Dest/" + side));
        ASSERT_EQ(hard ? ::link(outside.constData(), planted.constData())
                       : ::symlink(outside.constData(), planted.constData()),
                  0);

        TZipReader("C:\\in.zip").ExtractAll("C:\\Dest\\");
        EXPECT_EQ(drive.ReadFile("Dest/x.txt"), "new");
        EXPECT_EQ(drive.ReadFile("Outside/secret.txt"), "secret");
        EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({side, "x.txt"}));
        EXPECT_EQ(QFileInfo(drive.Host("Dest/" + side)).isSymLink(), !hard);
    }
}

// A folder where a file entry goes fails the extraction there and stays as it was.
TEST(ZipReader, AFolderAtAFileEntryFailsWithoutTouchingIt)
{
    TempDrive drive;
    drive.WriteFile("Dest/Docs/inner.txt", "inner");
    writeZip(drive.Host("in.zip"), {{"first.txt", "1"}, {"docs", filler(200000, 4)}});

    const QString error = extractError("C:\\in.zip", "C:\\Dest\\");
    EXPECT_EQ(error, "Cannot write C:\\Dest\\docs: a folder of that name exists");
    EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({"Docs", "Docs/inner.txt", "first.txt"}));
}

TEST(ZipReader, RefusesSymbolicLinkEntries)
{
    TempDrive drive;
    QDir().mkpath(drive.Host("Work/Outside"));
    // A careless extractor makes Dest/link point outside, then writes through it.
    writeZip(drive.Host("in.zip"), {{"good.txt", "fine"},
                                    {"link", drive.Host("Work/Outside").toUtf8(), false, true},
                                    {"link/pwn.txt", "evil"}});
    ASSERT_TRUE(TZipReader("C:\\in.zip").Entries()[1].IsSymLink);

    const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(drive.Host("Work/Outside/pwn.txt")));
    EXPECT_EQ(HostTree(drive.HostRoot()), QStringList({"Work", "Work/Outside", "in.zip"}));
}

TEST(ZipReader, DoesNotWriteThroughALinkInTheDestinationThatLeadsOut)
{
    TempDrive drive;
    QDir().mkpath(drive.Host("Work/Outside"));
    QDir().mkpath(drive.Host("Work/Dest"));
    ASSERT_TRUE(QFile::link(drive.Host("Work/Outside"), drive.Host("Work/Dest/out")));
    writeZip(drive.Host("in.zip"), {{"out/x.txt", "evil"}});

    const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
    EXPECT_TRUE(error.contains("outside the destination")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(drive.Host("Work/Outside/x.txt")));
}

// A flipped byte in a stored or deflated entry; the target already holds an older file.
TEST(ZipReader, ADamagedEntryFailsAndLeavesTheOldFile)
{
    TempDrive drive;
    const QByteArray content = filler(3 * 65536 + 100, 7);
    struct Case {
        bool Store;
        double At; // where in the entry's data the byte is flipped
    } const cases[] = {{true, 0.0}, {true, 0.5}, {true, 0.9999}, {false, 0.5}, {false, 0.9999}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "store " << c.Store << " at " << c.At);
        clear(drive);
        drive.WriteFile("Work/Dest/Data/broken.bin", "old");
        writeZip(drive.Host("in.zip"), {{"first.txt", "ok"},
                                        {"Data/broken.bin", content, c.Store},
                                        {"last.txt", "never"}});
        QByteArray zip = drive.ReadFile("in.zip");
        const TDataSpan span = dataOf(zip, "Data/broken.bin");
        ASSERT_GT(span.Size, 0);
        const qsizetype at = span.Start + qsizetype(c.At * double(span.Size - 1));
        zip[at] = char(zip[at] ^ 0x5A);
        drive.WriteFile("in.zip", zip);

        const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
        EXPECT_TRUE(error.contains("Data/broken.bin") && error.contains("damaged"))
            << error.toStdString();
        EXPECT_EQ(drive.ReadFile("Work/Dest/Data/broken.bin"), "old");
        EXPECT_EQ(HostTree(drive.Host("Work")),
                  QStringList({"Dest", "Dest/Data", "Dest/Data/broken.bin", "Dest/first.txt"}));
    }
}

TEST(ZipReader, ATruncatedArchiveIsNotOpened)
{
    TempDrive drive;
    writeZip(drive.Host("in.zip"), {{"a.txt", "a"}, {"big.bin", filler(200000, 3)}});
    const QByteArray zip = drive.ReadFile("in.zip");
    drive.WriteFile("in.zip", zip.left(zip.size() / 2));

    const QString error = extractError("C:\\in.zip", "C:\\Work\\Dest\\");
    EXPECT_TRUE(error.contains("Cannot open the ZIP archive C:\\in.zip")) << error.toStdString();
    EXPECT_EQ(HostTree(drive.HostRoot()), QStringList({"in.zip"}));
}

// The entry list is whole but an entry's compressed data was cut short.
TEST(ZipReader, AnEntryCutShortFailsWithoutAHalfFile)
{
    TempDrive drive;
    const QByteArray content = filler(400000, 5);
    writeZip(drive.Host("in.zip"), {{"a.txt", "a"}, {"big.bin", content}});
    QByteArray zip = drive.ReadFile("in.zip");
    const TDataSpan span = dataOf(zip, "big.bin");
    const quint32 cut = quint32(span.Size / 2);
    putLe32(zip, span.Header + 18, cut);
    const qsizetype centralBig = centralHeaderOf(zip, "big.bin");
    ASSERT_GT(centralBig, 0);
    putLe32(zip, centralBig + 20, cut);
    drive.WriteFile("in.zip", zip);

    const QString error = extractError("C:\\in.zip", "C:\\Dest\\");
    EXPECT_TRUE(error.contains("big.bin") && error.contains("damaged")) << error.toStdString();
    EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({"a.txt"}));
}

// The stated size of an entry is wrong in both headers; its data and CRC are whole.
TEST(ZipReader, AnEntryLongerOrShorterThanStatedFails)
{
    TempDrive drive;
    const QByteArray content = filler(150000, 9);
    for (const qint64 stated : {content.size() - 1000, content.size() + 1000}) {
        SCOPED_TRACE(stated);
        clear(drive);
        writeZip(drive.Host("in.zip"), {{"a.txt", "a"}, {"big.bin", content, true}});
        QByteArray zip = drive.ReadFile("in.zip");
        putLe32(zip, dataOf(zip, "big.bin").Header + 22, quint32(stated));
        putLe32(zip, centralHeaderOf(zip, "big.bin") + 24, quint32(stated));
        drive.WriteFile("in.zip", zip);

        const QString error = extractError("C:\\in.zip", "C:\\Dest\\");
        EXPECT_TRUE(error.contains("big.bin") && error.contains("damaged")) << error.toStdString();
        EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({"a.txt"}));
    }
}

TEST(ZipReader, ReportsEachEntryAndStopsWhenTheCallbackAsks)
{
    TempDrive drive;
    const QByteArray two = filler(200000, 2);
    writeZip(drive.Host("in.zip"),
             {{"one.txt", "12345"}, {"sub/two.bin", two}, {"three.txt", "3"}});

    QStringList calls;
    const auto progress = [&](const QString &name, qint64 done, qint64 size) {
        calls << QString("%1 %2/%3").arg(name).arg(done).arg(size);
        return done < 65536 * 2;
    };
    const QString error = extractError("C:\\in.zip", "C:\\Dest\\", progress);
    EXPECT_EQ(error, "Extraction of C:\\in.zip stopped");
    EXPECT_EQ(calls, QStringList({"one.txt 0/5", "one.txt 5/5", "sub/two.bin 0/200000",
                                  "sub/two.bin 65536/200000", "sub/two.bin 131072/200000"}));
    EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList({"one.txt", "sub"}));
}

TEST(ZipReader, AReadOnlyDestinationFailsCleanly)
{
    TempDrive drive;
    writeZip(drive.Host("in.zip"), {{"new.txt", "n"}, {"sub/x.txt", "x"}});
    QDir().mkpath(drive.Host("Dest"));
    drive.MakeReadOnly("Dest");
    const QString error = extractError("C:\\in.zip", "C:\\Dest\\");
    EXPECT_TRUE(error.startsWith("Cannot write C:\\Dest\\new.txt")) << error.toStdString();
    EXPECT_EQ(HostTree(drive.Host("Dest")), QStringList());

    drive.WriteFile("Other/new.txt", "kept");
    drive.MakeReadOnly("Other/new.txt");
    const QString replace = extractError("C:\\in.zip", "C:\\Other\\");
    EXPECT_TRUE(replace.contains("read-only")) << replace.toStdString();
    EXPECT_EQ(drive.ReadFile("Other/new.txt"), "kept");
    EXPECT_EQ(HostTree(drive.Host("Other")), QStringList({"new.txt"}));
}

TEST(ZipReader, RecognisesArchivesBySignature)
{
    TempDrive drive;
    writeZip(drive.Host("in.zip"), {{"a.txt", "a"}});
    drive.WriteFile("empty.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    drive.WriteFile("text.zip", "just text");
    drive.WriteFile("short.zip", "PK");
    EXPECT_TRUE(IsZipArchive("C:\\in.zip"));
    EXPECT_TRUE(IsZipArchive("C:\\EMPTY.ZIP"));
    EXPECT_TRUE(TZipReader("C:\\empty.zip").Entries().isEmpty());
    EXPECT_FALSE(IsZipArchive("C:\\text.zip"));
    EXPECT_FALSE(IsZipArchive("C:\\short.zip"));
    EXPECT_FALSE(IsZipArchive("C:\\missing.zip"));
    EXPECT_THROW(TZipReader("C:\\text.zip"), EZipError);
}

// Deep folder paths: past the whole-path limit they are refused at once, before anything is
// written; within it the folders are found level by level in time linear in the depth.
TEST(ZipReader, DeepFolderPathsAreHandledInLinearTime)
{
    TempDrive drive;
    const struct {
        int levels;
        bool refused;
    } cases[] = {{30000, true}, {1000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.levels);
        clear(drive);
        QByteArray name;
        for (int i = 0; i < c.levels; ++i)
            name += "a/";
        writeZip(drive.Host("in.zip"), {{"first.txt", "1"}, {name + "deep.txt", "deep"}});
        QElapsedTimer timer;
        timer.start();
        const QString error = extractError("C:\\in.zip", "C:\\D\\");
        EXPECT_LT(timer.elapsed(), 2000);
        if (c.refused) {
            EXPECT_TRUE(error.contains("its path is longer than 32767 characters"))
                << error.left(300).toStdString();
            EXPECT_FALSE(QFileInfo::exists(drive.Host("D")));
        } else if (error.isEmpty()) {
            QString deep = drive.Host("D/");
            for (int i = 0; i < c.levels; ++i)
                deep += "a/";
            EXPECT_EQ(drive.ReadFile(deep.mid(drive.HostRoot().size() + 1) + "deep.txt"), "deep");
        } else {
            // The host's own path limit may come first: a clean failure, nothing half made.
            EXPECT_TRUE(error.startsWith("Cannot create the folder")) << error.left(300).toStdString();
            EXPECT_EQ(drive.ReadFile("D/first.txt"), "1");
        }
    }
}

// Stated sizes beyond the drive's free space are refused before anything is written, with
// both sizes in the message.
TEST(ZipReader, StatedSizesBeyondTheFreeSpaceAreRefusedFirst)
{
    TempDrive drive;
    std::vector<TSpec> entries;
    for (int i = 0; i < 2000; ++i)
        entries.push_back({QByteArray("f") + QByteArray::number(i) + ".bin", "x", true});
    writeZip(drive.Host("in.zip"), entries);
    // Each entry states nearly 4 GiB in the central directory: about 8 TB in all.
    QByteArray zip = drive.ReadFile("in.zip");
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        putLe32(zip, at + 24, 0xFFFFFFF0u);
    drive.WriteFile("in.zip", zip);

    const QString error = extractError("C:\\in.zip", "C:\\Dest\\Deeper\\");

    EXPECT_TRUE(error.startsWith("The files of C:\\in.zip need 8192000.0 MB, but the drive of "
                                 "C:\\Dest\\Deeper\\ has "))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(" MB free; nothing was extracted")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(drive.Host("Dest")));
}
