// Whole-content rewrites of a file: by a new file renamed over it, or in place while the
// content only grows. Either way the file ends as exactly the bytes given.
#include "FileReplace.h"
#include "TempDrive.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

TEST(FileReplace, TheFileHoldsExactlyTheNewBytes)
{
    TempDrive drive;
    EXPECT_FALSE(RewriteFileInPlace("C:\\Log.txt", "a")); // in place needs the file
    ASSERT_TRUE(ReplaceFileContents("C:\\Log.txt", "first line\r\n"));
    EXPECT_EQ(drive.ReadFile("Log.txt"), "first line\r\n");

    ASSERT_TRUE(RewriteFileInPlace("C:\\Log.txt", "first line\r\nsecond\r\n"));
    EXPECT_EQ(drive.ReadFile("Log.txt"), "first line\r\nsecond\r\n");
    ASSERT_TRUE(RewriteFileInPlace("C:\\Log.txt", "short"));
    EXPECT_EQ(drive.ReadFile("Log.txt"), "short"); // nothing of the longer content is left
    ASSERT_TRUE(ReplaceFileContents("C:\\Log.txt", ""));
    EXPECT_EQ(drive.ReadFile("Log.txt"), "");
    EXPECT_EQ(QDir(drive.Host("")).entryList(QDir::Files | QDir::Hidden), QStringList{"Log.txt"});
}

TEST(FileReplace, AFileThatCannotBeWrittenStaysAsItWas)
{
    TempDrive drive;
    EXPECT_FALSE(ReplaceFileContents("C:\\NoFolder\\Log.txt", "x"));
    drive.WriteFile("Kept.txt", "old");
    drive.MakeReadOnly("Kept.txt");
    EXPECT_FALSE(ReplaceFileContents("C:\\Kept.txt", "new"));
    EXPECT_EQ(drive.ReadFile("Kept.txt"), "old");
    EXPECT_FALSE(ReplaceFileContents("C:\\", "x")); // a folder is not a file
    EXPECT_EQ(QDir(drive.Host("")).entryList(QDir::Files | QDir::Hidden), QStringList{"Kept.txt"});
}
