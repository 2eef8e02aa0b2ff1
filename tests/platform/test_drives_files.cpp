#include "Drives.h"
#include "FileSystem.h"
#include "TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zvo;
using zvo::test::TempDrive;

TEST(Drives, ExistingComponentsAreFoundWithoutRegardToCase)
{
    TempDrive drive;
    drive.WriteFile("Programs/Sarvel/ROOTDIRS.ini", "x");
    EXPECT_EQ(HostPath("C:\\PROGRAMS\\sarvel\\rootdirs.INI"),
              drive.Host("Programs/Sarvel/ROOTDIRS.ini"));
    // New components keep the case given; existing ones before them are still matched.
    EXPECT_EQ(HostPath("c:\\programs\\NewDir\\a.txt"), drive.Host("Programs/NewDir/a.txt"));
    EXPECT_TRUE(FileExists("C:\\programs\\SARVEL\\RootDirs.Ini"));
    EXPECT_TRUE(DirectoryExists("C:\\PROGRAMS\\"));
    EXPECT_FALSE(DirectoryExists("C:\\PROGRAMS\\Sarvel\\ROOTDIRS.ini"));
}

TEST(Drives, PathsRoundTripThroughTheTable)
{
    TempDrive drive;
    TDriveTable &t = TDriveTable::Instance();
    EXPECT_EQ(t.LogicalDrives(), QStringList({"C:\\", "Z:\\"}));
    EXPECT_EQ(t.ToWindows(drive.Host("A/b.txt")), "C:\\A\\b.txt");
    EXPECT_EQ(t.ToWindows(drive.HostRoot()), "C:\\");
    EXPECT_EQ(t.ToWindows("/usr/lib"), "Z:\\usr\\lib"); // outside any drive: through Z:
    EXPECT_EQ(HostPath("Q:\\x"), ""); // unmapped drive
    EXPECT_GT(t.DiskSize('C'), 0);
    EXPECT_GE(t.DiskFree('C'), 0);
    EXPECT_LE(t.DiskFree('C'), t.DiskSize('C'));
    EXPECT_EQ(t.DiskFree('Q'), -1);
    EXPECT_TRUE(ProgramDir().startsWith("Z:\\") || ProgramDir().startsWith("C:\\"));
    EXPECT_TRUE(ProgramDir().endsWith('\\'));
}

TEST(Drives, ADriveWhoseFolderIsMissingHasNoSpaceAndIsNotMade)
{
    TempDrive drive;
    const QString missing = drive.Host("not/made");
    TDriveTable::Instance().SetDrive('D', missing);
    EXPECT_EQ(TDriveTable::Instance().DiskFree('D'), -1);
    EXPECT_EQ(TDriveTable::Instance().DiskSize('D'), -1);
    EXPECT_FALSE(QFileInfo::exists(drive.Host("not")));
}

TEST(Drives, RelativePathsFollowTheCurrentDirectory)
{
    TempDrive drive;
    ASSERT_TRUE(ForceDirectories("C:\\Root\\IniFiles"));
    ASSERT_TRUE(SetCurrentDir("c:\\root"));
    EXPECT_EQ(GetCurrentDir(), "C:\\root\\");
    EXPECT_EQ(ExpandFileName("IniFiles\\..\\.\\x.ini"), "C:\\root\\x.ini");
    EXPECT_EQ(ExpandFileName("\\top\\"), "C:\\top\\");
    EXPECT_TRUE(DirectoryExists("INIFILES"));
    EXPECT_FALSE(SetCurrentDir("C:\\Missing\\"));
    EXPECT_EQ(GetCurrentDir(), "C:\\root\\");
}

TEST(Files, ListingKeepsHiddenFilesOutAndSortsByName)
{
    TempDrive drive;
    drive.WriteFile("D/b.txt", "bb");
    drive.WriteFile("D/A.rc2", "a");
    drive.WriteFile("D/.c.rc2", "c");
    drive.WriteFile("D/Sub/x", "x");
    drive.WriteFile("D/.hiddendir/x", "x");
    QStringList names;
    for (const TSearchRec &r : ListFiles("C:\\d\\"))
        names << r.Name;
    EXPECT_EQ(names, QStringList({"A.rc2", "b.txt"}));
    EXPECT_EQ(ListFiles("C:\\D", "*.RC2").size(), 1);
    EXPECT_EQ(ListFiles("C:\\D", "*.rc2", true).size(), 2);
    ASSERT_EQ(ListDirectories("C:\\D").size(), 1);
    EXPECT_EQ(ListDirectories("C:\\D").first().Name, "Sub");
    EXPECT_EQ(ListFiles("C:\\D").last().Size, 2);
    EXPECT_TRUE(ListFiles("C:\\Missing").isEmpty());
}

TEST(Files, CopyReplacesAndKeepsTheSourceTime)
{
    TempDrive drive;
    drive.WriteFile("src.bin", QByteArray(3 << 20, 'x'));
    drive.WriteFile("Dest/src.bin", "old");
    const QDateTime past = QDateTime::currentDateTime().addDays(-10);
    ASSERT_TRUE(SetFileLastWriteTime("C:\\src.bin", past));
    ASSERT_TRUE(CopyFileReplacing("C:\\src.bin", "C:\\DEST\\src.bin"));
    EXPECT_EQ(drive.ReadFile("Dest/src.bin").size(), 3 << 20);
    EXPECT_EQ(FileLastWriteTime("C:\\Dest\\src.bin")->toSecsSinceEpoch(), past.toSecsSinceEpoch());
    EXPECT_EQ(ListFiles("C:\\Dest", "*", true).size(), 1); // no temporary file left

    EXPECT_FALSE(CopyFileReplacing("C:\\missing.bin", "C:\\Dest\\x"));
    EXPECT_FALSE(CopyFileReplacing("C:\\src.bin", "C:\\NoFolder\\x"));
    drive.MakeReadOnly("Dest/src.bin");
    EXPECT_FALSE(CopyFileReplacing("C:\\src.bin", "C:\\Dest\\src.bin"));
    EXPECT_EQ(drive.ReadFile("Dest/src.bin").size(), 3 << 20);
}

// The progress hears of each piece with the whole size; one that says stop part way leaves the
// target as it was, whether there was one or not, and no side file.
TEST(Files, ACopyItsProgressStopsLeavesTheTargetAsItWas)
{
    const QByteArray source(3 << 20, 's');
    struct Case {
        const char *what;
        QByteArray earlier; // empty: no target yet
        int stopAt;         // the call that says stop; 0: none
    } const cases[] = {
        {"stopped, no target", {}, 2},
        {"stopped, a target", "earlier", 2},
        {"run to the end", "earlier", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.WriteFile("src.bin", source);
        if (c.earlier.isEmpty())
            QDir().mkpath(drive.Host("Dest"));
        else
            drive.WriteFile("Dest/src.bin", c.earlier);
        QList<qint64> done;
        const auto progress = [&](qint64 bytes, qint64 size) {
            EXPECT_EQ(size, source.size());
            done << bytes;
            return int(done.size()) != c.stopAt;
        };

        EXPECT_EQ(CopyFileReplacing("C:\\src.bin", "C:\\Dest\\src.bin", progress),
                  c.stopAt == 0);

        ASSERT_FALSE(done.isEmpty());
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        if (c.stopAt) {
            EXPECT_EQ(done.size(), c.stopAt);
            EXPECT_LT(done.last(), source.size()); // stopped part way
            EXPECT_EQ(test::HostTree(drive.Host("Dest")),
                      c.earlier.isEmpty() ? QStringList() : QStringList{"src.bin"});
            if (!c.earlier.isEmpty()) { // not printed: it could be the whole copy
                EXPECT_TRUE(drive.ReadFile("Dest/src.bin") == c.earlier);
            }
        } else {
            EXPECT_EQ(done.last(), source.size());
            EXPECT_TRUE(drive.ReadFile("Dest/src.bin") == source);
            EXPECT_EQ(test::HostTree(drive.Host("Dest")), QStringList{"src.bin"});
        }
    }
}

namespace {

// The names of the entries of a folder deleted while it is watched.
class TFolderWatch {
public:
    explicit TFolderWatch(const QString &hostDir)
        : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(FFd, QFile::encodeName(hostDir).constData(), IN_DELETE);
    }
    ~TFolderWatch() { ::close(FFd); }
    TFolderWatch(const TFolderWatch &) = delete;
    TFolderWatch &operator=(const TFolderWatch &) = delete;

    QStringList Deleted()
    {
        QStringList out;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(FFd, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                out << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        return out;
    }

private:
    int FFd;
};

} // namespace

// Someone reading the target during a copy finds the old file or the whole new one, never
// no file at all.
TEST(Files, CopyPutsTheNewFileInPlaceWithoutRemovingTheOldOneFirst)
{
    TempDrive drive;
    drive.WriteFile("src.bin", QByteArray(1 << 20, 'n'));
    drive.WriteFile("Dest/src.bin", "old");
    TFolderWatch watch(drive.Host("Dest"));
    ASSERT_TRUE(CopyFileReplacing("C:\\src.bin", "C:\\Dest\\src.bin"));
    EXPECT_FALSE(watch.Deleted().contains("src.bin"));
    EXPECT_TRUE(drive.ReadFile("Dest/src.bin") == QByteArray(1 << 20, 'n'));
}

namespace {

// Another program holding a lock on part of a file, as a database engine does on bytes past
// the end of its file while a transaction is open; it lets go when the object goes.
class TLockingProcess {
public:
    TLockingProcess(const QString &hostFile, short type, off_t start, off_t length)
    {
        const QByteArray file = QFile::encodeName(hostFile);
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) { // only async-signal-safe calls from here on
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.constData(), type == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            lock.l_start = start;
            lock.l_len = length;
            const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
            (void)!::write(ready[1], &held, 1);
            char c;
            (void)!::read(release[0], &c, 1); // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        FRelease = release[1];
        char held = 0;
        Held = ::read(ready[0], &held, 1) == 1 && held;
        ::close(ready[0]);
    }
    ~TLockingProcess() { Release(); }
    TLockingProcess(const TLockingProcess &) = delete;
    TLockingProcess &operator=(const TLockingProcess &) = delete;

    void Release()
    {
        if (FPid <= 0)
            return;
        ::close(FRelease);
        ::waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

    bool Held = false;

private:
    pid_t FPid = -1;
    int FRelease = -1;
};

} // namespace

// A file in use is not deleted, as on Windows: one another program holds a lock on, or one
// this program holds open (a connection of its own to a database file).
TEST(Files, DeleteLeavesAFileInUse)
{
    TempDrive drive;
    struct Case {
        const char *what;
        short type;
        off_t start, length;
    };
    const Case cases[] = {
        {"write lock on a database's reserved byte", F_WRLCK, 0x40000001, 1},
        {"read lock on a database's shared range", F_RDLCK, 0x40000002, 510},
        {"write lock on the whole file", F_WRLCK, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drive.WriteFile("a.sdb", "data");
        TLockingProcess other(drive.Host("a.sdb"), c.type, c.start, c.length);
        ASSERT_TRUE(other.Held);
        EXPECT_FALSE(RemoveFile("C:\\A.SDB"));
        EXPECT_EQ(drive.ReadFile("a.sdb"), "data");
        other.Release();
        EXPECT_TRUE(RemoveFile("C:\\A.SDB"));
        EXPECT_FALSE(QFile::exists(drive.Host("a.sdb")));
    }

    // Our own lock must outlive the question: closing any descriptor of a file drops every
    // lock the process holds on it.
    drive.WriteFile("b.sdb", "data");
    const int mine = ::open(QFile::encodeName(drive.Host("b.sdb")).constData(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000001;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(mine, F_SETLK, &lock), 0);
    EXPECT_FALSE(RemoveFile("C:\\b.sdb"));
    EXPECT_TRUE(QFile::exists(drive.Host("b.sdb")));
    EXPECT_FALSE(TLockingProcess(drive.Host("b.sdb"), F_WRLCK, 0x40000001, 1).Held);
    ::close(mine);
    EXPECT_TRUE(RemoveFile("C:\\b.sdb"));
}

TEST(Files, CreateAndDelete)
{
    TempDrive drive;
    EXPECT_TRUE(ForceDirectories("C:\\a\\b\\c\\"));
    EXPECT_TRUE(DirectoryExists("C:\\A\\B\\C"));
    drive.WriteFile("a/f.txt", "1");
    EXPECT_EQ(FileSize("C:\\A\\F.TXT"), 1);
    EXPECT_TRUE(RemoveFile("C:\\A\\F.TXT"));
    EXPECT_FALSE(RemoveFile("C:\\A\\F.TXT"));
    EXPECT_FALSE(RemoveFile("C:\\A\\B")); // a folder is not a file
    EXPECT_FALSE(RemoveDir("C:\\A"));     // not empty
    EXPECT_TRUE(RemoveDirRecursive("C:\\A"));
    EXPECT_FALSE(DirectoryExists("C:\\A"));
    EXPECT_FALSE(ForceDirectories("Q:\\nowhere"));
}
