// The user's shell folders, read from section "ShellFolders" of the drive settings file.
#include "Drives.h"
#include "ShellFolders.h"
#include "TempDrive.h"

#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

// The settings file has a section name in a different case, blanks around "=", and a quoted value
// ending in a backslash. The expectations show that section and key names match regardless of
// case, that padding is trimmed, and that the surrounding quotes are removed.
TEST(ShellFolders, EachKindReadsItsOwnKey)
{
    TempDrive drive;
    drive.WriteFile("ZVODrives.ini", "[Drives]\r\nC=/somewhere\r\n"
                                     "[shellfolders]\r\n"
                                     "desktop = C:\\Users\\Ann\\Desktop\r\n"
                                     "Start Menu=\"C:\\Users\\Ann\\Start Menu\\\"\r\n"
                                     "SendTo=C:\\Users\\Ann\\SendTo\r\n"
                                     "Quick Launch=D:\\Quick Launch\r\n");
    const QString ini = drive.Host("ZVODrives.ini");
    // The lowercase key "desktop", written with blanks around "=", still matches Desktop.
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::Desktop), "C:\\Users\\Ann\\Desktop");
    // A trailing "\" is dropped: callers append "\" and the link name.
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::StartMenu), "C:\\Users\\Ann\\Start Menu");
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::SendTo), "C:\\Users\\Ann\\SendTo");
    // A key containing a space, such as "Quick Launch", is matched as a whole.
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::QuickLaunch), "D:\\Quick Launch");
}

// An empty value, a missing key, and a key that exists only in another section all come back as
// "".
TEST(ShellFolders, AMissingKeyIsAnEmptyFolder)
{
    TempDrive drive;
    drive.WriteFile("Drives.ini", "[ShellFolders]\r\nDesktop=C:\\Desk\r\nSendTo=\r\n"
                                  "[Other]\r\nStart Menu=C:\\Wrong Section\r\n");
    const QString ini = drive.Host("Drives.ini");
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::Desktop), "C:\\Desk");
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::SendTo), "");
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::StartMenu), "");
    EXPECT_EQ(ShellFolderFrom(ini, TShellFolder::QuickLaunch), "");
}

TEST(ShellFolders, AMissingOrGarbageFileGivesEmptyFolders)
{
    TempDrive drive;
    // The explicit length of 34 keeps the two NUL bytes and everything after them. Because those
    // bytes sit before "[ShellFolders]" on the same line, that line is not a section header.
    drive.WriteFile("Binary.ini", QByteArray("\x7f" "ELF\0\0[ShellFolders]\nDesktop=C:\\X\n", 34));
    // Here Desktop appears before any section, and the header is preceded by ";", so neither
    // counts.
    drive.WriteFile("Noise.ini", "Desktop=C:\\X\r\n]]][[\r\n==\r\n;[ShellFolders]\r\n");
    // A missing file and an empty path raise nothing; each kind simply reads as "".
    for (const QString &ini : {drive.Host("Binary.ini"), drive.Host("Noise.ini"),
                               drive.Host("Missing.ini"), QString()}) {
        SCOPED_TRACE(ini.toStdString());
        for (TShellFolder kind : {TShellFolder::Desktop, TShellFolder::StartMenu,
                                  TShellFolder::SendTo, TShellFolder::QuickLaunch})
            EXPECT_EQ(ShellFolderFrom(ini, kind), "");
    }
}

// The assert fixes the precondition: the drive table names no source file. ShellFolder then has no
// file to read, so every kind is empty.
TEST(ShellFolders, WithoutADriveSettingsFileEveryFolderIsEmpty)
{
    TempDrive drive; // the table set directly: no settings file behind it
    ASSERT_TRUE(TDriveTable::Instance().SourceFile().isEmpty());
    EXPECT_EQ(ShellFolder(TShellFolder::Desktop), "");
    EXPECT_EQ(ShellFolder(TShellFolder::StartMenu), "");
}
