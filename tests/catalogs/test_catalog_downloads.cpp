// Copying a whole server folder of a catalog against the FTPS test server: the files (not the
// sub-folders) with their status texts, the repeat after a dropped connection going on
// from the bytes received, the box for a file that fails, and the Stop.
#include "CatalogFixture.h"
#include "DialogScript.h"
#include "ServerDirectoryCopy.h"
#include "SaveFile.h"

#include <QFileInfo>

using namespace zvo;
using cattest::CatalogDownloads;
using zvo::test::HostTree;

namespace {

const QString kServerDir = "/STARCATS/APASS";

// Answers each box as scripted and then presses Stop, as a user would after reading it.
class TStopAfterBox : public test::TDialogScript {
public:
    explicit TStopAfterBox(bool &Abort) : FAbort(Abort) {}
    TModalResult AnswerMessage(const TMessageRequest &request) override
    {
        FAbort = true;
        return TDialogScript::AnswerMessage(request);
    }

private:
    bool &FAbort;
};

} // namespace

TEST(ServerDirectoryCopyText, SizeIsShownInUnitsOf1024000Bytes)
{
    InitFamilyFormats();
    struct Case {
        qint64 bytes;
        const char *shown;
    };
    for (const Case &c : {Case{5120000, "5.00 MB"}, Case{0, "0.00 MB"}, Case{1023999, "1.00 MB"},
                          Case{5242880, "5.12 MB"}, Case{102400000000, "100000.00 MB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TServerDirectoryCopy::XferPreStringOf("a.cat", 2, 12, c.bytes / 1024000.0),
                  QStringLiteral(" a.cat (2/12)   Size: %1   Copied: ").arg(c.shown));
    }
}

TEST_F(CatalogDownloads, CopiesTheFilesOfTheFolderButNotItsSubFolders)
{
    FDist.addLargeFile(kServerDir, "a.cat", 5120000);
    FDist.addFile(kServerDir, "b.cat", "bee");
    FDist.addFile(kServerDir, "c.cat", "sea");
    FDist.addFile(kServerDir + "/sub", "deep.cat", "not copied");
    FDrive.WriteFile("CAT/APASS/b.cat", "an old b that is replaced");
    Connect();
    const QStringList order = ListServer(kServerDir); // the server's order, not sorted
    ASSERT_EQ(QStringList(order).size(), 3);

    ASSERT_TRUE(FCatalogs->CopyServerDirectory(kServerDir, "C:\\CAT\\APASS"));

    EXPECT_EQ(Retrieved(), order);
    EXPECT_EQ(HostTree(FDrive.Host("CAT/APASS")), QStringList({"a.cat", "b.cat", "c.cat"}));
    EXPECT_TRUE(SameAsFiller(FDrive.Host("CAT/APASS/a.cat"), "a.cat", 5120000));
    EXPECT_EQ(FDrive.ReadFile("CAT/APASS/b.cat"), "bee");
    QStringList downloading;
    for (int i = 0; i < order.size(); ++i) {
        downloading << " Downloading: " + order[i];
        const QString mb = order[i] == "a.cat" ? "5.00 MB" : "0.00 MB";
        const QString shown = QStringLiteral(" %1 (%2/3)   Size: %3   Copied:  %3")
                                  .arg(order[i]).arg(i + 1).arg(mb);
        EXPECT_TRUE(FHost.StatusTexts.contains(shown)) << shown.toStdString();
    }
    EXPECT_EQ(DownloadingTexts(), downloading);
    EXPECT_EQ(FHost.StatusTexts.last(), "");
    EXPECT_EQ(FState.XferPreString,
              QStringLiteral(" %1 (3/3)   Size: %2   Copied: ")
                  .arg(order.last(), order.last() == "a.cat" ? "5.00 MB" : "0.00 MB"));
}

TEST_F(CatalogDownloads, AFolderWithNoFilesCopiesNothing)
{
    for (const char *what : {"empty", "sub-folders only"}) {
        SCOPED_TRACE(what);
        const QString dir = QStringLiteral("/STARCATS/%1").arg(what == QString("empty") ? "E" : "S");
        FDist.addFolder(dir);
        if (what != QString("empty"))
            FDist.addFile(dir + "/sub", "deep.cat", "not copied");
        Connect();
        test::TDialogScript dialogs;

        EXPECT_TRUE(FCatalogs->CopyServerDirectory(dir, "C:\\CAT\\X\\"));

        EXPECT_TRUE(Retrieved().isEmpty());
        EXPECT_TRUE(HostTree(FDrive.Host("CAT/X")).isEmpty());
        EXPECT_TRUE(DownloadingTexts().isEmpty());
        EXPECT_EQ(FState.CurFileSize, 0);
    }
}

TEST_F(CatalogDownloads, AFolderThatIsNotThereIsRaisedToTheCaller)
{
    Connect();
    EXPECT_THROW(FCatalogs->CopyServerDirectory("/STARCATS/NONE", "C:\\CAT\\X\\"), EFtpError);
}

// The repeat asks the server to go on where the dropped transfer ended (REST), fetching only
// the rest of the file (and a few bytes before it, to see that they still match).
TEST_F(CatalogDownloads, ADropOnTheFirstAttemptIsResumedWithoutAMessage)
{
    constexpr qint64 kSize = 3000000, kDrop = 1000000, kSeam = 4096;
    FDist.addLargeFile(kServerDir, "a.cat", kSize);
    FDist.addFile(kServerDir, "b.cat", "bee");
    FtpsServerOptions drop;
    drop.dropAfterBytes = kDrop;
    drop.dropTimes = 1;
    Connect(drop);
    test::TDialogScript dialogs; // no box

    ASSERT_TRUE(FCatalogs->CopyServerDirectory(kServerDir, "C:\\CAT\\APASS\\"));

    EXPECT_TRUE(SameAsFiller(FDrive.Host("CAT/APASS/a.cat"), "a.cat", kSize));
    EXPECT_EQ(FDrive.ReadFile("CAT/APASS/b.cat"), "bee");
    EXPECT_EQ(HostTree(FDrive.Host("CAT/APASS")), QStringList({"a.cat", "b.cat"}));
    QStringList retrieved = Retrieved();
    retrieved.sort();
    EXPECT_EQ(retrieved, QStringList({"a.cat", "a.cat", "b.cat"}));
    const QStringList log = Server().commandLog();
    const QString resumeFrom = QString::number(kDrop - kSeam);
    EXPECT_TRUE(log.contains("1 DROP after 1000000 bytes")) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("2 CWD " + kServerDir)) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("2 REST " + resumeFrom)) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("2 SENT %1 bytes").arg(kSize - (kDrop - kSeam))))
        << log.join('\n').toStdString();
    EXPECT_TRUE(FClient->Connected());
}

// A file that fails is shown in a box and passed over; the copy goes on with the next one.
TEST_F(CatalogDownloads, AFileThatFailsIsShownAndPassedOver)
{
    struct Case {
        const char *what;
        bool vanish; // else a folder stands where the file would land
        const char *message;
    };
    for (const Case &c : {Case{"vanished from the server", true, ""},
                          Case{"cannot be put in place", false, "Cannot write C:\\CAT\\X\\"}}) {
        SCOPED_TRACE(c.what);
        FDist.addFile(kServerDir, "a.cat", "ay");
        FDist.addFile(kServerDir, "b.cat", "bee");
        FDist.addFile(kServerDir, "c.cat", "sea");
        QDir(FDrive.Host("CAT/X")).removeRecursively();
        Connect();
        const QStringList order = ListServer(kServerDir);
        const QString failing = order[1];
        if (!c.vanish)
            QDir().mkpath(FDrive.Host("CAT/X/" + failing + "/inner"));
        FHost.OnProcessMessages = [&](int) {
            if (c.vanish && FState.XferPreString.contains("(1/3)"))
                QFile::remove(FDist.hostPathOf(kServerDir, failing));
        };
        test::TDialogScript dialogs;
        dialogs.Press("OK");

        EXPECT_TRUE(FCatalogs->CopyServerDirectory(kServerDir, "C:\\CAT\\X"));

        ASSERT_EQ(dialogs.Messages().size(), 1);
        const QString text = dialogs.Messages()[0].Text;
        EXPECT_TRUE(text.startsWith("Exception getting catalog\n")) << text.toStdString();
        EXPECT_GT(text.size(), QString("Exception getting catalog\n").size());
        EXPECT_TRUE(text.contains(c.message)) << text.toStdString();
        EXPECT_EQ(dialogs.Messages()[0].Kind, TMsgDlgType::mtError);
        // Every file is asked for once (the listing gave the sizes): a vanished one is refused,
        // which is no failure of the link, so it is not asked for again.
        EXPECT_EQ(Retrieved(), order);
        for (const QString &name : {order[0], order[2]}) // the others arrived
            EXPECT_EQ(FDrive.ReadFile("CAT/X/" + name),
                      FDist.toWindows1252(name == "a.cat" ? "ay" : name == "b.cat" ? "bee" : "sea"));
        for (const QString &path : HostTree(FDrive.Host("CAT/X")))
            EXPECT_FALSE(IsSideFileName(QFileInfo(path).fileName())) << path.toStdString();
        FHost.OnProcessMessages = nullptr;
    }
}

TEST_F(CatalogDownloads, AStopBetweenFilesEndsTheCopy)
{
    FDist.addFile(kServerDir, "a.cat", "ay");
    FDist.addFile(kServerDir, "b.cat", "bee");
    FDist.addFile(kServerDir, "c.cat", "sea");
    Connect();
    const QStringList order = ListServer(kServerDir);
    QDir().mkpath(FDrive.Host("CAT/APASS/" + order[0])); // the first fails; after its box: Stop
    TStopAfterBox dialogs(FState.Abort);
    dialogs.Press("OK");

    EXPECT_FALSE(FCatalogs->CopyServerDirectory(kServerDir, "C:\\CAT\\APASS\\"));

    EXPECT_EQ(Retrieved(), QStringList({order[0]}));
    EXPECT_EQ(DownloadingTexts(), QStringList({" Downloading: " + order[0]}));
    EXPECT_EQ(HostTree(FDrive.Host("CAT/APASS")), QStringList({order[0]}));
    EXPECT_NE(FHost.StatusTexts.last(), "") << "a stopped copy leaves its last text";
}
