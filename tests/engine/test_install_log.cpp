// The installation log: its line format, the file's exact bytes after every line, the log
// file names and the offer to view the log.
#include "DialogScript.h"
#include "FamilyFormats.h"
#include "InstallLog.h"
#include "LogStrings.h"
#include "RecordingHost.h"
#include "TempDrive.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TDialogScript;

class InstallLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        // With the host set, the log reports each change to the recording host, which counts them
        // in LogChanges.
        FLog.SetHost(&FHost);
    }

    QStringList Lines() const { return FLog.Lines(); }
    QStringList LogFiles() const { return QDir(FDrive.Host("LOGS")).entryList(QDir::Files); }

    test::TempDrive FDrive;
    test::TRecordingHost FHost;
    QDateTime FNow{QDate(2024, 3, 5), QTime(9, 5, 1)};
    // The folder is given without a trailing backslash; FLogDir shows that the log adds one.
    TInstallLog FLog{"C:\\LOGS", [this] { return FNow; }};
};

TEST_F(InstallLog, LinesCarryTheTimeAndKeepTheTextAsGiven)
{
    struct Case {
        QString text;
        bool divider, blank;
        QStringList lines;
    };
    // A stamp is three spaces, the time as HH:mm:ss, then three spaces.
    const QString stamp = "   09:05:01   ";
    // Empty or whitespace-only text becomes a bare "   " with no stamp, while leading spaces of
    // other text are kept. divider adds "   " + Divider, and blank adds an empty line after it.
    const Case cases[] = {
        {"", false, false, {"   "}},
        {" \t\r ", false, false, {"   "}},
        {"   x", false, false, {stamp + "   x"}},
        {"INSTALLATION STARTED", true, true, {stamp + "INSTALLATION STARTED", SP3 + Divider, ""}},
        {"", true, false, {"   ", SP3 + Divider}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FLog.Clear();
        // The memo and the file name are reset on each case, so every case starts from an empty
        // log.
        FLog.SwitchLogFile(false);
        const int changes = FHost.LogChanges;
        FLog.AddToLog(c.text, c.divider, c.blank);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(FHost.LogChanges, changes + 1); // the memo is told once per call
    }
    EXPECT_EQ(Divider, QString(60, '*'));
}

TEST_F(InstallLog, TheFileHoldsTheWholeMemoAfterEveryLine)
{
    FLog.SwitchLogFile(true);
    EXPECT_EQ(FLog.FLogDir(), "C:\\LOGS\\");
    EXPECT_EQ(FLog.FLogName(), "C:\\LOGS\\InstallLog_2024-03-05_0905.txt");
    const QString file = "LOGS/InstallLog_2024-03-05_0905.txt";

    FLog.AddToLog("INSTALLATION STARTED", true, false);
    EXPECT_EQ(FDrive.ReadFile(file),
              "   09:05:01   INSTALLATION STARTED\r\n   " + QByteArray(60, '*') + "\r\n");
    FNow = FNow.addSecs(3);
    // FNow is now 09:05:04. "é" reaches the file as the single Latin-1 byte 0xE9.
    FLog.AddToLog(SP6 + QString::fromUtf8("Café.zip extracted"), false, true);
    FLog.AddToLog("");
    EXPECT_EQ(FDrive.ReadFile(file),
              "   09:05:01   INSTALLATION STARTED\r\n"
              "   " + QByteArray(60, '*') + "\r\n"
              "   09:05:04         Caf\xe9.zip extracted\r\n"
              "\r\n"
              "   \r\n");
    EXPECT_EQ(LogFiles(), QStringList({"InstallLog_2024-03-05_0905.txt"}));
}

// Whatever happened to the file since the last save (another program wrote it, the log was
// cleared), the next save leaves exactly the log in it.
TEST_F(InstallLog, EverySaveLeavesExactlyTheLog)
{
    FLog.SwitchLogFile(true);
    const QString file = "LOGS/InstallLog_2024-03-05_0905.txt";
    FLog.AddToLog("one");
    // The other program's text is longer than the log, so the next save must also cut the file
    // short.
    FDrive.WriteFile(file, "a longer text that another program wrote over the log\r\n");
    FLog.AddToLog("two");
    EXPECT_EQ(FDrive.ReadFile(file), "   09:05:01   one\r\n   09:05:01   two\r\n");
    // 38 bytes is exactly the size of the two 19-byte lines, so the file is rewritten even when
    // its size already matches.
    FDrive.WriteFile(file, QByteArray(38, 'X')); // same size, other bytes
    FLog.AddToLog("three");
    EXPECT_EQ(FDrive.ReadFile(file),
              "   09:05:01   one\r\n   09:05:01   two\r\n   09:05:01   three\r\n");
    // Clear empties the memo, and the next save writes only what is added after it.
    FLog.Clear();
    FLog.AddToLog("after");
    EXPECT_EQ(FDrive.ReadFile(file), "   09:05:01   after\r\n");
}

TEST_F(InstallLog, SwitchingSavesTheMemoUnderTheOldNameFirst)
{
    FLog.SwitchLogFile(false); // empty memo: a name only, no file
    EXPECT_EQ(FLog.FLogName(), "C:\\LOGS\\ConfirmationLog_2024-03-05_0905.txt");
    EXPECT_TRUE(LogFiles().isEmpty());

    FLog.AppendLines({"Summary line"});
    // 09:05:31 is in the same minute, so the name does not change.
    FNow = FNow.addSecs(30); // same minute: the same name
    FLog.SwitchLogFile(false);
    EXPECT_EQ(FLog.FLogName(), "C:\\LOGS\\ConfirmationLog_2024-03-05_0905.txt");
    FNow = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    // The memo is saved under the old confirmation name first, and then the new name is taken. The
    // new name has no file until the next save.
    FLog.SwitchLogFile(true);
    EXPECT_EQ(FLog.FLogName(), "C:\\LOGS\\InstallLog_2024-12-31_2359.txt");
    EXPECT_EQ(FDrive.ReadFile("LOGS/ConfirmationLog_2024-03-05_0905.txt"), "Summary line\r\n");
    EXPECT_EQ(LogFiles(), QStringList({"ConfirmationLog_2024-03-05_0905.txt"}));

    FLog.Clear();
    FLog.SaveLog(); // an empty memo still writes its (empty) file
    EXPECT_EQ(FDrive.ReadFile("LOGS/InstallLog_2024-12-31_2359.txt"), "");
}

TEST_F(InstallLog, AFailedWriteRaises)
{
    // A plain file named NotAFolder sits where a folder is needed, so the LOGS folder cannot be
    // created under it.
    FDrive.WriteFile("NotAFolder", "x");
    TInstallLog log("C:\\NotAFolder\\LOGS\\", [this] { return FNow; });
    log.SwitchLogFile(false);
    EXPECT_THROW(log.AddToLog("line"), ELogFileError);
    // The line stays in the memo even though writing it failed.
    EXPECT_EQ(log.Lines(), QStringList{"   09:05:01   line"}); // the memo still shows it
}

TEST_F(InstallLog, OfferLogViewShowsTheSavedFileOnYes)
{
    FLog.SwitchLogFile(true);
    FLog.AddToLog("first");

    TDialogScript no;
    no.Press("No");
    FLog.OfferLogView();
    ASSERT_EQ(no.MessageTexts().size(), 1);
    EXPECT_EQ(no.MessageTexts().at(0),
              "Log saved to \nC:\\LOGS\\InstallLog_2024-03-05_0905.txt\n\nView it now");
    EXPECT_EQ(no.Messages().at(0).DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(no.Messages().at(0).Kind, TMsgDlgType::mtConfirmation);

    // This line is appended without a stamp after the last save, yet the viewer still shows it.
    FLog.AppendLines({QString::fromUtf8("a line the file does not have yet: café")});
    TDialogScript yes;
    yes.Press("Yes").CloseText();
    FLog.OfferLogView();
    ASSERT_EQ(yes.TextRequests().size(), 1);
    const TTextRequest &shown = yes.TextRequests().first();
    EXPECT_EQ(shown.ObjectName, "mdlgLog");
    EXPECT_EQ(shown.Caption, "Installation Log");
    // The lines are joined with "\n", not with CRLF.
    EXPECT_EQ(shown.Text, QString::fromUtf8("   09:05:01   first\na line the file does not have yet: café"));
}
