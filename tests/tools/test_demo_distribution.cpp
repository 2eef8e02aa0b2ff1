// The demo server's content from tools/demo/make_distribution.py, checked with the
// installer's own reader and against the layouts the installer relies on: a record for every
// installable tree node and every catalog, each package where its record says and as big,
// the catalog folders complete, and the same bytes on every run.
#include "DemoSupport.h"
#include "Drives.h"
#include "FamilyFormats.h"
#include "InstallListReader.h"
#include "Signature.h"
#include "TempDrive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zvo;
using namespace zvo::test;

namespace {

// The component tree's nodes that install something, by the category of their records:
// parents, the disabled "Moving Object Search" nodes and the nodes without a check box
// (Fendral, Scripter) have no package.
struct TGroup {
    // Category every record of this group's nodes must carry.
    QString category;
    // Node path prefix ending in a backslash, or empty; each record's node path is parent + node +
    // backslash, e.g. Sarvel\Examples\Astrometry\.
    QString parent;
    QStringList nodes;
};

// Built on first call and shared by the tests. The groups hold 20+9+10+1+1+4+2+1 = 48 nodes;
// "Import V10" appears under two parents, so it makes two distinct paths.
const QList<TGroup> &InstallableNodes()
{
    static const QList<TGroup> groups = {
        {"SarvelCoreFiles", "Sarvel\\Core Files\\",
         {"ALCDEFSubmit", "AAVSO Batch", "AAVSO Data Management", "AAVSO Reporting",
          "Asteroid LC Analysis", "Asteroid MI Photometry", "Sarvel Launcher", "Data Backup",
          "Double Stars", "Double Stars Report", "H-G Calculator", "Import V10",
          "MI Astrometry", "MPC Reporting", "Kelmor", "KelmorTransforms", "Sessions Manager",
          "SI Astrometry", "VarStar LC Analysis", "VarStar MI Photometry"}},
        {"SarvelExamples", "Sarvel\\Examples\\",
         {"Asteroid Lightcurve", "Astrometry", "Data Import", "Dual Period",
          "Kelmor AsteroidCI", "Kelmor First Order", "Kelmor Second Order",
          "Kelmor Transforms", "Variable Star Multi-Use"}},
        {"SarvelUtilities", "Sarvel\\Utilities\\",
         {"Asteroid Browser", "Blinker", "Catalogs Download", "Coordinates Converter",
          "Epoch Converter", "Header Editor", "Image Processing", "JD Calculator", "MPCORB",
          "Variable Star Search"}},
        {"ImportV10", "Sarvel\\", {"Import V10"}},
        {"ZVOV10DL", "Sarvel\\", {"ZVOV10DL"}},
        {"Common", "Common\\", {"Common Files", "Extract", "SSL", "Lookups"}},
        {"Databases", "Databases\\", {"Fixed DB", "User DB"}},
        {"Docs", "", {"Documentation"}},
    };
    return groups;
}

// Node paths of the catalog records, with the trailing backslash of node paths; together with the
// 48 nodes they make the 54 records expected.
const QStringList kCatalogPaths = {"DVDISO\\", "RIZOV3\\", "CMC15\\", "APASS\\", "UCAC4\\",
                                   "ZVOATLAS2\\"};

// Case folding makes path comparisons ignore case, so two records differing only in case count as
// a duplicate.
QString Folded(const QString &s)
{
    return s.toCaseFolded();
}

// A catalog folder's files without the checksum lists the list builder adds to it.
QStringList CatalogFiles(const QString &hostFolder)
{
    QStringList files;
    // Only the file name is compared, so a SHA256SUMS in any subfolder is left out too.
    for (const QString &file : FilesUnder(hostFolder))
        if (QFileInfo(file).fileName() != "SHA256SUMS")
            files << file;
    return files;
}

// What a record's size is checked against: a file's own size, or the sum over a folder's files
// without the checksum lists.
qint64 CatalogSize(const QString &hostPath)
{
    if (QFileInfo(hostPath).isFile())
        return SizeOnDisk(hostPath);
    qint64 total = 0;
    for (const QString &file : CatalogFiles(hostPath))
        total += SizeOnDisk(hostPath + '/' + file);
    return total;
}

} // namespace

// The distribution is built once per suite into a temporary folder, and every test reads from that
// one tree.
class DemoDistribution : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(FDir->isValid());
        // A failed ASSERT here ends only the setup; keeping the result in FBuilt makes each test's
        // SetUp fail instead of reading a half-built tree.
        FBuilt = MakeDemoDistribution(FDir->path());
        // Started once the build has ended, so the rerun test can measure how long ago that was.
        FBuiltAt.start();
    }
    // Deleting the QTemporaryDir removes the whole built tree.
    static void TearDownTestSuite() { FDir.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(FBuilt);
        InitFamilyFormats();
    }

    static QString Root() { return FDir->path(); }
    // Maps a server path, optionally plus a name, to the host file. For example, "/ZVODL/" and
    // "InstallList.ini" join to root//ZVODL//InstallList.ini, which cleanPath reduces to
    // root/ZVODL/InstallList.ini.
    static QString Host(const QString &serverPath, const QString &name = QString())
    {
        QString path = Root() + '/' + serverPath;
        if (!name.isEmpty())
            path += '/' + name;
        return QDir::cleanPath(path);
    }

    // The list as the installer reads it, through a Windows path.
    TInstallTable ReadList()
    {
        TInstallTable table;
        QString error;
        const QString winPath =
            TDriveTable::Instance().ToWindows(Host("/ZVODL/", "InstallList.ini"));
        // Success needs both a true result and an empty error text.
        EXPECT_TRUE(ReadInstallList(winPath, table, error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return table;
    }

    static inline std::unique_ptr<QTemporaryDir> FDir;
    static inline bool FBuilt = false;
    static inline QElapsedTimer FBuiltAt;
    TempDrive FDrive;
};

TEST_F(DemoDistribution, ListIsWindowsTextWithCrLfLineEnds)
{
    QFile f(Host("/ZVODL/", "InstallList.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no UTF-8 mark in an ANSI file";
    // Every LF must follow a CR, and an LF as the very first byte fails since nothing precedes it;
    // a NUL byte anywhere fails as well.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
        ASSERT_NE(bytes[i], '\0');
    }
    // The last line must end with CR LF too.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(DemoDistribution, ListIsSignedWithTheTestKeyAndNamesEveryChecksum)
{
    QFile key(TestListKeyFile()), list(Host("/ZVODL/", "InstallList.ini")),
        signature(Host("/ZVODL/", "InstallList.ini.sig"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly) && list.open(QIODevice::ReadOnly)
                && signature.open(QIODevice::ReadOnly));
    // The public key is derived from the test key file, so a list signed with any other key fails
    // here.
    EXPECT_TRUE(VerifyEd25519(list.readAll(), signature.readAll(), Ed25519PublicKey(key.readAll())));
    // A checksum per package, a checksum list per catalog folder that holds files.
    const QByteArray text = (list.seek(0), list.readAll());
    // 48 is the number of installable nodes in InstallableNodes, one package checksum each. Keys
    // are counted with the preceding CR LF, so only keys at a line start match.
    EXPECT_EQ(text.count("\r\nSHA256="), 48);
    // The '=' must follow directly, so the suffixed SHA256SUMS.u4i and SHA256SUMS.u4b keys checked
    // next do not count toward these 5.
    EXPECT_EQ(text.count("\r\nSHA256SUMS="), 5);
    EXPECT_TRUE(text.contains("\r\nSHA256SUMS.u4i=") && text.contains("\r\nSHA256SUMS.u4b="));
}

TEST_F(DemoDistribution, EveryInstallableNodeAndEveryCatalogHasExactlyOneRecord)
{
    const TInstallTable table = ReadList();
    QStringList expected;
    for (const TGroup &group : InstallableNodes())
        for (const QString &node : group.nodes)
            expected << group.parent + node + '\\';
    expected << kCatalogPaths;

    QStringList got;
    for (const TInstallRecord &r : table.Records())
        got << r.NodePath;
    // The count check catches extra records, and the set checks below catch duplicates and missing
    // ones.
    EXPECT_EQ(got.size(), expected.size());
    QSet<QString> seen;
    for (const QString &path : got) {
        EXPECT_FALSE(seen.contains(Folded(path))) << "twice: " << path.toStdString();
        seen.insert(Folded(path));
    }
    for (const QString &path : expected)
        EXPECT_TRUE(seen.contains(Folded(path))) << "no record for " << path.toStdString();

    // Each node's record is in its group's category, so the run installs it in its step.
    for (const TGroup &group : InstallableNodes())
        for (const QString &node : group.nodes) {
            // Looked up by path again to check the record's category, install flag and a
            // destination folder that ends in a backslash.
            const int row = table.FindNodePath(group.parent + node + '\\');
            ASSERT_GE(row, 0) << node.toStdString();
            EXPECT_EQ(table.Record(row).Category, group.category) << node.toStdString();
            EXPECT_TRUE(table.Record(row).Install) << node.toStdString();
            EXPECT_FALSE(table.Record(row).DestPath.isEmpty()) << node.toStdString();
            EXPECT_TRUE(table.Record(row).DestPath.endsWith('\\')) << node.toStdString();
        }
}

TEST_F(DemoDistribution, EveryRecordsPackageIsOnTheServerAndAsBigAsItsSize)
{
    const TInstallTable table = ReadList();
    ASSERT_GT(table.RecordCount(), 0);
    for (const TInstallRecord &r : table.Records()) {
        SCOPED_TRACE(r.NodePath.toStdString());
        // Every record must point under one of the two server roots.
        EXPECT_TRUE(r.ServerPath.startsWith("/ZVODL/") || r.ServerPath.startsWith("/STARCATS/"))
            << r.ServerPath.toStdString();
        // A zero time means the record's date text could not be converted.
        EXPECT_NE(r.Updated, ZeroDateTime()) << "Updated did not convert";
        // A catalog record names its server folder; its size is everything in it.
        const QString path = Host(r.ServerPath, r.ZipName);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // For a package this is the ZIP's size. A catalog's ZipName is empty, so Host gives its
        // folder and the size covers that folder's files without checksum lists.
        const qint64 bytes = CatalogSize(path);
        EXPECT_GT(r.SizeMB, 0);
        // Sizes are in units of 1,024,000 bytes, within half a thousandth plus float slack:
        // 2,048,000 bytes must be listed between 1.9995 and 2.0005.
        EXPECT_LE(std::abs(r.SizeMB - double(bytes) / 1024000.0), 0.0005 + 1e-9)
            << r.SizeMB << " MB against " << bytes << " bytes";
    }
}

TEST_F(DemoDistribution, PackagesAreSoundZipsWithRelativeNames)
{
    const TInstallTable table = ReadList();
    // Index 0 collects the SSL package's entries, and index 1 the launcher's.
    QSet<QString> entriesOf[2]; // what the SSL and the Sarvel Launcher packages hold
    for (const TInstallRecord &r : table.Records()) {
        if (r.ZipName.isEmpty())
            continue; // catalogs: checked below
        SCOPED_TRACE(r.ZipName.toStdString());
        QString error;
        // ZipEntries reads each entry fully, so a damaged package fails here.
        const QStringList names = ZipEntries(Host(r.ServerPath, r.ZipName), error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : names) {
            // Rejects names that could land outside the extraction folder: a leading slash, any
            // two dots in a row, a colon or a backslash.
            EXPECT_FALSE(name.startsWith('/') || name.contains("..") || name.contains(':')
                         || name.contains('\\'))
                << name.toStdString();
        }
        // Node paths are compared exactly here, not case-folded.
        if (r.NodePath == "Common\\SSL\\")
            entriesOf[0] = QSet<QString>(names.begin(), names.end());
        if (r.NodePath == "Sarvel\\Core Files\\Sarvel Launcher\\")
            entriesOf[1] = QSet<QString>(names.begin(), names.end());
    }
    // The run checks for the TLS libraries after the common files and for the launcher
    // before it makes shortcuts.
    EXPECT_TRUE(entriesOf[0].contains("libeay32.dll") && entriesOf[0].contains("ssleay32.dll"));
    EXPECT_TRUE(entriesOf[1].contains("ZVOSarvel.exe"));
}

TEST_F(DemoDistribution, Atlas2HoldsTheTwentyFourZoneArchives)
{
    QStringList expected;
    // Names are the zone start in steps of 15 as three zero-padded digits: k = 1 gives 015.zip, k
    // = 23 gives 345.zip. The padding makes this order equal the sorted listing.
    for (int k = 0; k < 24; ++k)
        expected << QStringLiteral("%1.zip").arg(15 * k, 3, 10, QChar('0'));
    ASSERT_EQ(CatalogFiles(Host("/STARCATS/ZVOATLAS2/")), expected);
    for (const QString &archive : expected) {
        SCOPED_TRACE(archive.toStdString());
        // The first three characters name the zone, e.g. 015 from 015.zip, whose entries must all
        // sit under 015/ and end with .rc2.
        const QString zone = archive.left(3);
        QString error;
        const QStringList names = ZipEntries(Host("/STARCATS/ZVOATLAS2/", archive), error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(names.isEmpty());
        // Extracted into the catalog folder, the zone's data lands in its own folder.
        for (const QString &name : names)
            EXPECT_TRUE(name.startsWith(zone + '/') && name.endsWith(".rc2")) << name.toStdString();
    }
}

TEST_F(DemoDistribution, Ucac4HoldsItsIndexAndTheSixteenArchivesCoveringAllZones)
{
    const QStringList index = CatalogFiles(Host("/STARCATS/UCAC4/u4i/"));
    ASSERT_FALSE(index.isEmpty());
    for (const QString &name : index)
        EXPECT_FALSE(name.contains('/')) << "the index is plain files: " << name.toStdString();

    // Zone ranges of the sixteen archives; each archive may hold only zones inside its range.
    const QStringList ranges = {"001-099", "100-150", "151-199", "200-249", "250-299",
                                "300-349", "350-399", "400-449", "450-499", "500-549",
                                "550-599", "600-649", "650-699", "700-749", "750-799",
                                "800-900"};
    QStringList expected;
    for (const QString &range : ranges)
        expected << "u4b_" + range + ".zip";
    // CatalogFiles returns a sorted list, so the expected names are sorted before comparing.
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    ASSERT_EQ(CatalogFiles(Host("/STARCATS/UCAC4/u4b/")), sortedExpected);

    QList<int> zones;
    for (const QString &range : ranges) {
        SCOPED_TRACE(range.toStdString());
        // For 100-150, first is 100 and last is 150, so z150 passes and z151 fails.
        const int first = range.left(3).toInt();
        const int last = range.right(3).toInt();
        QString error;
        const QStringList names =
            ZipEntries(Host("/STARCATS/UCAC4/u4b/", "u4b_" + range + ".zip"), error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const QString &name : names) {
            // Entry names are a z plus three digits, e.g. z042 for zone 42.
            ASSERT_TRUE(name.size() == 4 && name.startsWith('z')) << name.toStdString();
            const int zone = name.mid(1).toInt();
            EXPECT_TRUE(zone >= first && zone <= last) << name.toStdString();
            zones << zone;
        }
    }
    // The sorted zones must equal 1 to 900, so a zone that is missing, repeated across archives or
    // outside its range fails here.
    std::sort(zones.begin(), zones.end());
    QList<int> all;
    for (int z = 1; z <= 900; ++z)
        all << z;
    EXPECT_EQ(zones, all) << "every zone 001 to 900 exactly once";
}

TEST_F(DemoDistribution, PlainCatalogsAndTheDiskImageAreFilesWithoutSubfolders)
{
    // Three catalog folders and the disk image's folder must each be flat.
    for (const QString folder : {"/STARCATS/RIZOV3/", "/STARCATS/APASS/", "/STARCATS/CMC15/",
                                 "/ZVODL/V10ISO/"}) {
        SCOPED_TRACE(folder.toStdString());
        const QStringList files = FilesUnder(Host(folder));
        ASSERT_FALSE(files.isEmpty());
        for (const QString &name : files)
            EXPECT_FALSE(name.contains('/')) << name.toStdString();
        // FilesUnder sees only files, so this also catches an empty subfolder.
        EXPECT_TRUE(QDir(Host(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(DemoDistribution, RunsGiveTheSameBytesAndARerunLeavesNothingOld)
{
    // ZIP times go in steps of 2 seconds: let the clock pass one, so that anything taken
    // from it would show as a difference.
    const qint64 wait = 2100 - FBuiltAt.elapsed();
    // If the first build ended 600 ms ago, this sleeps 1,500 ms; after 2.1 s or more there is no
    // wait.
    if (wait > 0)
        QThread::msleep(quint64(wait));
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    // The first run fills a fresh folder. A file the script never writes is then added, and the
    // script runs once more over it.
    ASSERT_TRUE(MakeDemoDistribution(again.path()));
    // Over an old distribution: what the script no longer writes must go.
    QFile stale(again.path() + "/ZVODL/Sarvel/Retired.zip");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_TRUE(MakeDemoDistribution(again.path()));

    const QStringList files = FilesUnder(Root());
    // The file list must match the suite's build, so the added file must be gone; then every file
    // is compared byte for byte.
    ASSERT_EQ(FilesUnder(again.path()), files);
    for (const QString &name : files) {
        QFile a(Root() + '/' + name), b(again.path() + '/' + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << "differs: " << name.toStdString();
    }
}
