// The install list fetched from a real FTPS server into the program folder and read into the
// install table: the key rules, and every way the load can fail, each with its message, the
// client disconnected and nothing half-written left behind.
#include "Dialogs.h"
#include "FamilyFormats.h"
#include "FixtureDistribution.h"
#include "FtpsTestServer.h"
#include "InstallList.h"
#include "InstallListReader.h"
#include "TempDrive.h"
#include "TextBytes.h"
#include "DialogScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

// The helper's program folder; on the test drive it is the Program folder that SetUp fills.
const QString kProgramDir = QStringLiteral("C:\\Program\\");

QByteArray crlf(const QStringList &lines)
{
    // Every line, the last included, ends in CRLF.
    return lines.join("\r\n").toLatin1() + "\r\n";
}

} // namespace

class InstallList : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        // keep.txt shows that the load adds InstallList.ini and nothing else to the folder.
        FDrive.WriteFile("Program/keep.txt", "");
    }

    void StartServer(const FtpsServerOptions &options = {})
    {
        // The server serves FServerDir, and the client takes its host, port and login from it.
        FServer = std::make_unique<FtpsTestServer>(FServerDir.path(), options);
        FServer->start();
        TFtpSettings s;
        s.Host = FServer->host();
        s.Port = FServer->port();
        s.User = FServer->user();
        s.Password = FServer->password();
        // A one-second read time-out is shorter than the stalled case's 3000 ms pause, so that
        // download must fail.
        s.ReadTimeoutMs = 1000;
        FClient = std::make_unique<TFtpClient>(s);
    }

    // Broken transfers are tried again as in the program, with shorter pauses.
    bool Load()
    {
        TRetryPolicy retry;
        // Three pauses between tries; with two dropped transfers, the third connection succeeds.
        retry.PausesMs = {10, 20, 40};
        return LoadInstallList(*FClient, FTable, kProgramDir, retry);
    }

    QStringList ProgramFiles() const
    {
        // Hidden files are listed too, so a hidden partial download would show.
        return QDir(FDrive.Host("Program")).entryList(QDir::Files | QDir::Hidden);
    }

    test::TempDrive FDrive;
    QTemporaryDir FServerDir;
    // FDist needs the path of FServerDir, so FServerDir must stay declared before it; members are
    // built in declaration order.
    FixtureDistribution FDist{FServerDir.path()};
    // Held by pointer so each case can build a fresh server and client.
    std::unique_ptr<FtpsTestServer> FServer;
    std::unique_ptr<TFtpClient> FClient;
    TInstallTable FTable;
};

TEST_F(InstallList, FetchedIntoTheProgramFolderAndReadSectionBySection)
{
    // Only two keys: Install and Enabled default to true, SizeMB to 0 and Updated to ZeroDateTime.
    FDist.addSection("Minimal", {{"NodePath", "Sarvel\\Docs\\"}, {"ZipName", "Docs.zip"}});
    // A lower-case key is still read, and the hex value 0 turns Enabled off; the size 12.3456 is
    // rounded to 12.346, and a date without a time gives midnight.
    FDist.addSection("NotSelected", {{"install", "0"}, {"Enabled", "0x0"},
                                     {"Category", "SarvelCoreFiles"}, {"SizeMB", "12.3456"},
                                     {"Updated", "2024-03-05"}});
    // "no" is not an integer, so Install keeps its default; 0x10 is 16, so Enabled is on; a comma
    // as decimal separator gives 0.
    FDist.addSection("WordsAndHex", {{"Install", "no"}, {"Enabled", "0x10"},
                                     {"CATEGORY", "sarvelcorefiles"}, {"SizeMB", "12,3456"},
                                     {"Updated", "2024-03-05 14:30:15"}});
    // Exact halves go to the even neighbour: 2.0625 gives 2.062 and 2.1875 gives 2.188. A date
    // written with slashes is not read and gives ZeroDateTime.
    FDist.addSection("HalfDown", {{"SizeMB", "2.0625"}, {"Updated", "05/03/2024"}});
    // The spaces around the size are ignored, the quotes around DestPath are removed, and the
    // non-ASCII zip name is kept.
    FDist.addSection("HalfUp", {{"SizeMB", " 2.1875 "}, {"Updated", "2024-03-05 9:07"},
                                {"ServerPath", "/ZVODL/Docs/"}, {"DestPath", "\"Docs\\\""},
                                {"ZipName", QString::fromUtf8("Übersicht.zip")}});
    QFile served(FDist.writeInstallList());
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    // An old copy must be replaced by the downloaded one.
    FDrive.WriteFile("Program/InstallList.ini", "[Old]\r\nZipName=old.zip\r\n");
    StartServer();

    // No button is scripted, so the list of shown texts must stay empty.
    TDialogScript noBoxes;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(noBoxes.MessageTexts().isEmpty());
    EXPECT_FALSE(FClient->Connected());
    EXPECT_EQ(ProgramFiles(), QStringList({"InstallList.ini", "keep.txt"}));
    EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), served.readAll());

    ASSERT_EQ(FTable.RecordCount(), 5);
    const TInstallRecord &minimal = FTable.Record(0);
    EXPECT_TRUE(minimal.Install);
    EXPECT_TRUE(minimal.Enabled);
    EXPECT_EQ(minimal.NodePath, "Sarvel\\Docs\\");
    EXPECT_EQ(minimal.ZipName, "Docs.zip");
    EXPECT_TRUE(minimal.Category.isEmpty() && minimal.ServerPath.isEmpty()
                && minimal.DestPath.isEmpty());
    EXPECT_EQ(minimal.SizeMB, 0.0);
    EXPECT_EQ(minimal.Updated, ZeroDateTime());

    const TInstallRecord &off = FTable.Record(1);
    EXPECT_FALSE(off.Install);
    EXPECT_FALSE(off.Enabled);
    EXPECT_EQ(off.SizeMB, 12.346);
    EXPECT_EQ(off.Updated, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    const TInstallRecord &words = FTable.Record(2);
    EXPECT_TRUE(words.Install);  // "no" is no integer: absent
    EXPECT_TRUE(words.Enabled);  // 0x10
    EXPECT_EQ(words.SizeMB, 0.0); // a comma does not convert
    EXPECT_EQ(words.Updated, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));

    EXPECT_EQ(FTable.Record(3).SizeMB, 2.062); // halves go to the even neighbour
    EXPECT_EQ(FTable.Record(3).Updated, ZeroDateTime());
    const TInstallRecord &up = FTable.Record(4);
    EXPECT_EQ(up.SizeMB, 2.188);
    EXPECT_EQ(up.Updated, QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
    EXPECT_EQ(up.DestPath, "Docs\\");
    EXPECT_EQ(up.ServerPath, "/ZVODL/Docs/");
    EXPECT_EQ(up.ZipName, QString::fromUtf8("Übersicht.zip"));

    // Category lookup ignores case and returns the rows in table order.
    EXPECT_EQ(FTable.CategoryRows("SarvelCoreFiles"), QList<int>({1, 2}));

    // A client that is already connected is used as it is, and disconnected afterwards.
    FClient->Connect();
    ASSERT_TRUE(Load());
    EXPECT_FALSE(FClient->Connected());
    // The second load appends its five records to the first five.
    EXPECT_EQ(FTable.RecordCount(), 10); // the load appends
    EXPECT_EQ(FServer->commandCount("CONNECT"), 2);
}

TEST_F(InstallList, ATransferThatBreaksIsTriedAgain)
{
    for (int i = 0; i < 8; ++i) // a list of some hundred bytes: the drop is in its middle
        FDist.addSection(QString("Docs%1").arg(i),
                         {{"NodePath", QString("Sarvel\\Docs%1\\").arg(i)}, {"ZipName", "Docs.zip"}});
    FDist.writeInstallList();
    FtpsServerOptions drop;
    // The first two transfers break after 100 bytes; each new try connects again, hence three
    // CONNECT commands.
    drop.dropAfterBytes = 100;
    drop.dropTimes = 2;
    StartServer(drop);

    TDialogScript noBoxes;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(noBoxes.MessageTexts().isEmpty());
    EXPECT_EQ(FTable.RecordCount(), 8);
    EXPECT_EQ(FServer->commandCount("CONNECT"), 3);
    EXPECT_FALSE(FClient->Connected());
}

TEST_F(InstallList, FailuresShowTheirMessageAndLeaveNothingBehind)
{
    struct Case {
        const char *what;
        FtpsServerOptions options;
        bool writeList;
        bool makeFolder;
        bool stopServer;
        QString message; // exact, or a prefix when it ends in "\n"
    };
    // stall makes the server pause 3000 ms, longer than the client's read time-out.
    FtpsServerOptions refuse, drop, stall;
    refuse.refuseLogin = true;
    drop.dropAfterBytes = 100;
    stall.slowDataMs = 3000;
    const Case cases[] = {
        {"refused login", refuse, true, true, false, "Error connecting to FTP server\n"},
        {"no server", {}, true, true, true, "Error connecting to FTP server\n"},
        {"no list folder", {}, false, false, false, "Error downloading InstallList.ini\n"},
        {"no list file", {}, false, true, false, "Error downloading InstallList.ini\n"},
        {"dropped download", drop, true, true, false, "Error downloading InstallList.ini"},
        {"stalled download", stall, true, true, false, "Error downloading InstallList.ini"},
    };
    // This old copy must survive every failure unchanged.
    FDrive.WriteFile("Program/InstallList.ini", "[Old]\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The server folder is emptied for each case, so earlier lists and folders do not leak in.
        QDir(FServerDir.path()).removeRecursively();
        QDir().mkpath(FServerDir.path());
        if (c.makeFolder)
            FDist.addFolder("/ZVODL/");
        if (c.writeList)
            FDist.writeRawInstallList("[A]\r\nZipName=" + QByteArray(400, 'z') + "\r\n");
        StartServer(c.options);
        if (c.stopServer)
            FServer->stop();

        TDialogScript boxes;
        boxes.Press("OK");
        EXPECT_FALSE(Load());
        ASSERT_EQ(boxes.MessageTexts().size(), 1);
        const QString shown = boxes.MessageTexts().at(0);
        // A message ending in "\n" must be followed by some detail, so a prefix alone does not
        // pass.
        if (c.message.endsWith('\n')) {
            EXPECT_TRUE(shown.startsWith(c.message) && shown.size() > c.message.size())
                << shown.toStdString();
        } else {
            EXPECT_EQ(shown, c.message);
        }
        EXPECT_EQ(boxes.Messages().at(0).Kind, TMsgDlgType::mtError);
        // The password must never appear in the message shown.
        EXPECT_FALSE(shown.contains(FServer->password()));
        EXPECT_FALSE(FClient->Connected());
        EXPECT_EQ(FTable.RecordCount(), 0);
        EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), "[Old]\r\n"); // old copy intact
        EXPECT_EQ(ProgramFiles(), QStringList({"InstallList.ini", "keep.txt"}));
        // The client is dropped before the server, and StartServer builds both again in the next
        // round.
        FClient.reset();
        FServer.reset();
    }
}

TEST_F(InstallList, ListsThatCannotBeReadStopAtTheBadSection)
{
    struct Case {
        const char *what;
        QByteArray list;
        QString message; // empty: the load succeeds
        int records;
    };
    QStringList five;
    // Sec1 to Sec4 have a 50-character category and Sec5 has 51, so 50 is the most accepted; the
    // four good sections are kept.
    for (int i = 1; i <= 5; ++i)
        five << QString("[Sec%1]").arg(i)
             << "Category=" + QString(i == 5 ? 51 : 50, 'c') << "ZipName=p.zip";
    const Case cases[] = {
        {"empty file", "", "", 0},
        {"fifth section too long", crlf(five), "Error reading Sec5", 4},
        {"a section twice", crlf({"[A]", "ZipName=a.zip", "[B]", "[a]", "ZipName=other.zip"}),
         "Error reading a", 2},
        {"a value of 100 000 characters",
         crlf({"[One]", "ZipName=1.zip", "[Two]", "ZipName=" + QString(100000, 'z')}),
         "Error reading Two", 1},
        {"a size no table can hold", crlf({"[Huge]", "SizeMB=1e306"}), "Error reading Huge", 0},
        {"binary", QByteArray("[A]\r\nZipName=a\0\x01\xff\r\n[B]\r\n", 22),
         "Error reading InstallList.ini\nThe file is not a text file", 0},
    };
    StartServer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied for each case, so RecordCount counts only this load.
        FTable.EmptyDataSet();
        FDist.writeRawInstallList(c.list);
        TDialogScript boxes;
        if (!c.message.isEmpty())
            boxes.Press("OK");
        EXPECT_EQ(Load(), c.message.isEmpty());
        EXPECT_EQ(boxes.MessageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(FTable.RecordCount(), c.records);
        EXPECT_FALSE(FClient->Connected());
        // The downloaded copy stays even when reading it fails.
        EXPECT_EQ(FDrive.ReadFile("Program/InstallList.ini"), c.list); // the copy stays
    }
    // One PASS per case: each load logs in once.
    EXPECT_EQ(FServer->commandCount("PASS"), int(std::size(cases)));
}

// The reader on local copies of the list, without a server.
class InstallListReader : public ::testing::Test {
protected:
    void SetUp() override { InitFamilyFormats(); }

    bool Read(const QByteArray &bytes)
    {
        // The bytes land at C:\InstallList.ini, and the table and error are cleared so each read
        // stands alone.
        FDrive.WriteFile("InstallList.ini", bytes);
        FTable.EmptyDataSet();
        FError.clear();
        return ReadInstallList(QStringLiteral("C:\\InstallList.ini"), FTable, FError);
    }

    test::TempDrive FDrive;
    TInstallTable FTable;
    QString FError;
};

// Section names are the profile reader's, however long: no cut makes two names one, or
// parts a name from its keys.
TEST_F(InstallListReader, LongSectionNamesKeepTheirKeys)
{
    // The two names differ only in their last letter after 5000 L's, and Install=0 must stay with
    // the second.
    const QString prefix(5000, 'L');
    ASSERT_TRUE(Read(crlf({"[" + prefix + "A]", "ZipName=a.zip", "[" + prefix + "B]",
                           "ZipName=b.zip", "Install=0"})))
        << FError.left(80).toStdString();
    ASSERT_EQ(FTable.RecordCount(), 2);
    EXPECT_EQ(FTable.Record(0).ZipName, "a.zip");
    EXPECT_EQ(FTable.Record(1).ZipName, "b.zip");
    EXPECT_FALSE(FTable.Record(1).Install);

    // Two names equal apart from case are a duplicate; the error carries the second spelling.
    EXPECT_FALSE(Read(crlf({"[" + prefix + "]", "[" + prefix.toLower() + "]"})));
    EXPECT_EQ(FError, "Error reading " + prefix.toLower());
}

TEST_F(InstallListReader, MarksAndNulBytes)
{
    const QByteArray list = "[First]\r\nZipName=f.zip\r\n[Second]\r\nZipName=s.zip\r\n";
    // The mark in front of the list must not hide the first section.
    ASSERT_TRUE(Read("\xEF\xBB\xBF" + list));
    ASSERT_EQ(FTable.RecordCount(), 2);
    EXPECT_EQ(FTable.Record(0).ZipName, "f.zip"); // the mark does not hide the first section

    const QByteArray notText[] = {
        test::Utf16LE(QString::fromLatin1(list)), // NUL bytes, if in UTF-16
        "[A]\r\nZipName=a\r\n" + QByteArray(1 << 20, '\0'),
    };
    for (const QByteArray &bytes : notText) {
        EXPECT_FALSE(Read(bytes));
        // Here the two parts of the message are joined by "\r", not by the "\n" the load's box
        // uses.
        EXPECT_EQ(FError, "Error reading InstallList.ini\rThe file is not a text file");
        EXPECT_EQ(FTable.RecordCount(), 0);
    }
    EXPECT_FALSE(ReadInstallList(QStringLiteral("C:\\Missing.ini"), FTable, FError));
    // A missing file fails with its own name, followed by the reason.
    EXPECT_TRUE(FError.startsWith("Error reading Missing.ini\r")) << FError.toStdString();
}

// Each section costs the same however long the list: eight times the sections take about
// eight times as long (the square would be 64 times). The best of three runs keeps a busy
// machine out of the ratio.
TEST_F(InstallListReader, TimeGrowsWithTheLength)
{
    const auto bestOf3 = [this](int sections) {
        QStringList lines;
        for (int i = 0; i < sections; ++i)
            lines << QString("[P%1]").arg(i) << "Category=Docs" << "NodePath=Sarvel\\Docs\\"
                  << QString("ZipName=p%1.zip").arg(i) << "SizeMB=1.5" << "Updated=2024-03-05";
        const QByteArray bytes = crlf(lines);
        // Starts at the largest value so the first run always sets best.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            EXPECT_TRUE(Read(bytes));
            best = std::min(best, timer.nsecsElapsed());
            EXPECT_EQ(FTable.RecordCount(), sections);
        }
        return best;
    };
    const qint64 small = bestOf3(1000), large = bestOf3(8000);
    // 24 is three times the linear ratio of 8: it leaves room for noise, while a cost growing with
    // the square (64 times) fails.
    EXPECT_LT(large, 24 * small) << "1000 sections: " << small / 1000 << " us, 8000: "
                                 << large / 1000 << " us";
}
