// The one side-file writer: what is planted where a side file will go is never written
// through, the replaced file's mode carries over, a cancel or a failed commit leaves the
// folder as it was, and any target name that fits its folder can be written.
#include "SaveFile.h"
#include "TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zvo;
using zvo::test::HostTree;
using zvo::test::TempDrive;

namespace {

// The side names the next `count` TSaveFile::Open calls in `folder` will try, after
// SeedSideNames(seed).
QStringList NextSideNames(const QString &folder, quint64 seed, int count)
{
    SeedSideNames(seed);
    QStringList names;
    TSaveFile probe(folder + "/probe");
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(probe.Open());
        names << QFileInfo(probe.SideName()).fileName();
        probe.Cancel();
    }
    SeedSideNames(seed);
    return names;
}

unsigned ModeOf(const QString &host)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(host).constData(), &st), 0) << host.toStdString();
    return st.st_mode & 0777;
}

bool Save(const QString &host, const QByteArray &bytes,
          TDurability durability = TDurability::Temporary)
{
    TSaveFile file(host);
    return file.Open() && file.Write(bytes) && file.Commit(durability);
}

} // namespace

TEST(SaveFile, WhatIsPlantedAtASideNameIsNeverWrittenThrough)
{
    TempDrive drive;
    drive.WriteFile("Outside/secret.txt", "secret");
    drive.WriteFile("Dest/Target.dat", "old");
    const QString dest = drive.Host("Dest");
    const QStringList side = NextSideNames(dest, 42, 3);
    ASSERT_EQ(side.size(), 3);
    for (const QString &name : side)
        EXPECT_TRUE(IsSideFileName(name)) << name.toStdString();
    // A hard link to a file outside, a symbolic link to it, and a hard link to the target.
    ASSERT_TRUE(::link(QFile::encodeName(drive.Host("Outside/secret.txt")).constData(),
                       QFile::encodeName(dest + '/' + side[0]).constData()) == 0);
    ASSERT_TRUE(QFile::link(drive.Host("Outside/secret.txt"), dest + '/' + side[1]));
    ASSERT_TRUE(::link(QFile::encodeName(drive.Host("Dest/Target.dat")).constData(),
                       QFile::encodeName(dest + '/' + side[2]).constData()) == 0);

    for (const TDurability durability : {TDurability::Temporary, TDurability::Durable})
        ASSERT_TRUE(Save(dest + "/Target.dat", "new bytes", durability));

    EXPECT_EQ(drive.ReadFile("Dest/Target.dat"), "new bytes");
    EXPECT_EQ(drive.ReadFile("Outside/secret.txt"), "secret");
    EXPECT_EQ(drive.ReadFile("Dest/" + side[0]), "secret");
    EXPECT_EQ(drive.ReadFile("Dest/" + side[2]), "old"); // the old target, still linked
    EXPECT_EQ(QFileInfo(dest + '/' + side[1]).symLinkTarget(), drive.Host("Outside/secret.txt"));
    // What was planted is not ours to remove.
    QStringList expected = side + QStringList{"Target.dat"};
    expected.sort();
    EXPECT_EQ(HostTree(dest), expected);
}

TEST(SaveFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualOne)
{
    TempDrive drive;
    drive.WriteFile("Kept.ini", "old");
    ASSERT_TRUE(QFile::setPermissions(drive.Host("Kept.ini"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(Save(drive.Host("Kept.ini"), "new"));
    EXPECT_EQ(ModeOf(drive.Host("Kept.ini")), 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(Save(drive.Host("New.ini"), "fresh"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(drive.Host("New.ini")), 0644u);

    TSaveFile file(drive.Host("Kept.ini"));
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.SetMode(0600));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ModeOf(drive.Host("Kept.ini")), 0600u);
}

// A stop, a failed commit or a forgotten commit leaves the target and the folder as they were.
TEST(SaveFile, WhatIsNotCommittedLeavesNothing)
{
    TempDrive drive;
    drive.WriteFile("Dest/Target.dat", "old");
    QDir().mkpath(drive.Host("Dest/Folder"));
    const QStringList before = HostTree(drive.Host("Dest"));
    {
        TSaveFile cancelled(drive.Host("Dest/Target.dat"));
        ASSERT_TRUE(cancelled.Open());
        ASSERT_TRUE(cancelled.Write("half"));
        EXPECT_TRUE(QFile::exists(cancelled.SideName()));
        cancelled.Cancel();
        TSaveFile forgotten(drive.Host("Dest/Target.dat"));
        ASSERT_TRUE(forgotten.Open());
        ASSERT_TRUE(forgotten.Write("half"));
    }
    TSaveFile onFolder(drive.Host("Dest/Folder"));
    ASSERT_TRUE(onFolder.Open());
    ASSERT_TRUE(onFolder.Write("x"));
    EXPECT_FALSE(onFolder.Commit(TDurability::Durable));
    EXPECT_EQ(onFolder.ErrorString(), "a folder of that name exists");

    drive.WriteFile("Dest/ReadOnly.dat", "kept");
    drive.MakeReadOnly("Dest/ReadOnly.dat");
    TSaveFile readOnly(drive.Host("Dest/ReadOnly.dat"));
    EXPECT_FALSE(readOnly.Open());
    EXPECT_EQ(readOnly.ErrorString(), "the file is read-only");
    TSaveFile noFolder(drive.Host("Dest/Missing/x.dat"));
    EXPECT_FALSE(noFolder.Open());
    EXPECT_FALSE(noFolder.ErrorString().isEmpty());

    EXPECT_EQ(drive.ReadFile("Dest/Target.dat"), "old");
    QStringList expected = before + QStringList{"ReadOnly.dat"};
    expected.sort();
    EXPECT_EQ(HostTree(drive.Host("Dest")), expected);
}

// The side name is short whatever the target's, and names go through byte for byte.
TEST(SaveFile, AnyNameThatFitsItsFolderIsWritten)
{
    TempDrive drive;
    const QString names[] = {QString(255, 'n'), "100%.txt", "%1%2 %n.dat", "%", "x.zvonew",
                             ".x.zvonew", QString::fromUtf8("Caf\u00e9 \u20ac.cat")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Save(drive.Host(name), name.toUtf8()));
        EXPECT_EQ(drive.ReadFile(name), name.toUtf8());
    }
    QStringList expected(std::begin(names), std::end(names));
    expected.sort();
    EXPECT_EQ(HostTree(drive.HostRoot()), expected);
}
