// A whole installation through the real window: the demo's own distribution on the FTPS test
// server, the pages walked with Next, Install confirmed, and the run to the last page. The
// installed tree is compared file by file with the packages, and a listing of the whole drive
// shows that nothing was written outside the places an installation may write to.
#include "DemoTree.h"
#include "InstallerWindowFixture.h"
#include "LnkInfo.h"

#include "../tools/DemoSupport.h"
#include "DirectoryEdit.h"
#include "Drives.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "WinPath.h"
#include "ZipReader.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

const QString Launcher = "C:\\ZVOV12\\PROGRAMS\\Sarvel\\ZVOSarvel.exe";

// The header line of each category of the main program group, in run order, with the line
// that says it went through.
const QList<QPair<QString, QString>> CategoryLines = {
    {"CHECKING DOCUMENTATION SETTINGS", "   Documentation reviewed and/or processed"},
    {"CHECKING COMMON FILES AND PROGRAMS SETTINGS",
     "   Common files and programs reviewed and/or processed"},
    {"CHECKING UTILITY APPLICATIONS SETTINGS", "   Utility applications reviewed and/or processed"},
    {"CHECKING FIXED AND USER DBs SETTINGS", "   Fixed and User DBs reviewed and/or processed"},
    {"CHECKING EXAMPLE FILES SETTINGS", "   Example files reviewed and/or processed"},
    {"CHECKING SARVEL CORE PROGRAMS SETTINGS", "   Savrel core programs reviewed and/or processed"},
    {"CHECKING IMPORTV10 SETTINGS", "   Import10 programs reviewed and/or processed"},
    {"CHECKING ZVOV10DL SETTINGS", "   ZVOV10DL programs reviewed and/or processed"},
};

// Every file and folder under a host folder, relative with "/", with size and time.
QMap<QString, QString> Listing(const QString &hostRoot)
{
    QMap<QString, QString> entries;
    const QDir base(hostRoot);
    QDirIterator it(hostRoot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(base.relativeFilePath(info.filePath()),
                       info.isDir() ? QStringLiteral("dir")
                                    : QString::number(info.size()) + ' '
                                          + info.lastModified().toString(Qt::ISODateWithMs));
    }
    return entries;
}

// What a read-back with lnkinfo finds in a link; empty when it cannot read it.
QMap<QString, QString> LnkFields(const QString &winPath)
{
    return zvo::test::ReadWithLnkinfo(HostPath(winPath)).Fields;
}

using zvo::test::ReadHost;

} // namespace

class installer_Installation : public InstallerWindowTest {
protected:
    void SetUp() override
    {
        InstallerWindowTest::SetUp();
        // The demo's own generator, so the demo and this test cannot drift apart.
        ASSERT_TRUE(zvo::test::MakeDemoDistribution(FServerDir.path()));
        FDrive.WriteFile("Installer/ZVODrives.ini", "[ShellFolders]\r\n"
                                                    "Desktop=C:\\Users\\Demo\\Desktop\\\r\n"
                                                    "Start Menu=C:\\Users\\Demo\\Start Menu\\\r\n");
        TDriveTable::Instance().SetSourceFile(FDrive.Host("Installer/ZVODrives.ini"));
        QDir().mkpath(FDrive.Host("Users/Demo/Desktop"));
        QDir().mkpath(FDrive.Host("Users/Demo/Start Menu"));
    }

    // The window up and the choices of a whole program installation made; no catalogs, which
    // would go to their own folders.
    void StartAndChoose(bool backup)
    {
        Start();
        Control<TDirectoryEdit>("flxV12Directory")->setText("C:\\ZVOV12\\");
        Control<TDirectoryEdit>("flxTempDir")->setText("C:\\TmpDL\\");
        Control<TDirectoryEdit>("flxBackupDir")->setText("C:\\ZVOV12_BACKUP\\");
        Control<QCheckBox>("ckbxBackup")->setChecked(backup);
        Control<QCheckBox>("ckbxDesktopIcon")->setChecked(true);
        Control<QCheckBox>("ckbxStartMenuIcon")->setChecked(true);
        Control<QGroupBox>("gbxPrograms")->setChecked(true);
        Control<QCheckBox>("ckbxPgmSarvel")->setChecked(true);
        Control<QGroupBox>("gbxCatalogs")->setChecked(false);
    }

    // The pages walked with Next, Install clicked and the question answered Yes, then the
    // boxes of the run answered as given.
    void Install(TDialogScript &boxes, const QStringList &answers)
    {
        GoToConfirm();
        boxes.Press("Yes");
        for (const QString &answer : answers)
            boxes.Press(answer);
        Click("btnNext");
    }

    // The package files as the server holds them, extracted into Reference at the place each
    // belongs under the root: every section of the list but the catalogs.
    int ExtractPackagesForReference()
    {
        return zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path());
    }

    // Each installed file with the same bytes as in its package; the installation adds
    // only its root-directory file beside them.
    void ExpectTreeAsPackages()
    {
        zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
    }

    // The log file's lines without their time stamps; each stamped line checked for its form.
    QStringList LogFileTexts(const QString &logName)
    {
        const QString text = QString::fromLatin1(ReadHost(HostPath(logName)));
        EXPECT_TRUE(text.endsWith("\r\n"));
        static const QRegularExpression stamped("^   \\d\\d:\\d\\d:\\d\\d   (.*)$");
        QStringList texts;
        for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = stamped.match(line);
            EXPECT_TRUE(m.hasMatch() || line == "   " || line == "   " + QString(60, '*'))
                << line.toStdString();
            texts << (m.hasMatch() ? m.captured(1) : line);
        }
        return texts;
    }

    // The texts appear in this order, with anything between them.
    static void ExpectInOrder(const QStringList &lines, const QStringList &texts)
    {
        int at = 0;
        for (const QString &t : texts) {
            const int found = lines.indexOf(t, at);
            ASSERT_GE(found, 0) << "not in the log (in order): " << t.toStdString() << "\n"
                                << lines.join('\n').toStdString();
            at = found + 1;
        }
    }

    QTemporaryDir FReference;
};

TEST_F(installer_Installation, AWholeInstallationPutsThePackagesTheRootFileAndTheShortcutsInPlace)
{
    ASSERT_EQ(ExtractPackagesForReference(), 48);
    StartAndChoose(false);
    const QMap<QString, QString> before = Listing(FDrive.HostRoot());
    QString installLog;
    {
        TDialogScript boxes;
        Install(boxes, {"OK",   // "Log file saved as"
                        "No"}); // the offer to view the log
        installLog = Window().Log().FLogName();
        ASSERT_EQ(boxes.MessageTexts().size(), 3) << boxes.MessageTexts().join(" / ").toStdString();
        EXPECT_EQ(boxes.MessageTexts().at(1), "Log file saved as " + installLog);
    }
    EXPECT_EQ(PageName(), "tsGoodNight");
    EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "Finish");
    EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
    EXPECT_FALSE(Window().State().Processing);
    EXPECT_FALSE(Window().IdFTPDL().Connected());
    EXPECT_EQ(Control<QProgressBar>("pbRun")->value(), 100);
    EXPECT_EQ(Control<QLabel>("pnlStats")->text(), "Installation complete");

    ExpectTreeAsPackages();

    const TIniFile rootDirs = TIniFile::FromHostPath(FDrive.Host("ZVOV12/INIFILES/ROOTDIRS.ini"));
    EXPECT_TRUE(SameText(rootDirs.ReadString("ROOTDIRS", "ZVORootDir", ""), "C:\\ZVOV12\\"));
    EXPECT_TRUE(SameText(rootDirs.ReadString("ROOTDIRS", "ZVOIniFilesDir", ""),
                         "C:\\ZVOV12\\INIFILES\\"));

    EXPECT_TRUE(installLog.contains("\\LOGS\\InstallLog_"));
    const QStringList log = LogFileTexts(installLog);
    QStringList expected = {"INSTALLATION STARTED", "CREATING V12 DIRECTORY TREE: C:\\ZVOV12\\",
                            "CONNECTED TO FTP SERVER", "BACKUP NOT REQUESTED"};
    for (const auto &category : CategoryLines) {
        expected << category.first << category.second;
        if (category.first.contains("SARVEL CORE"))
            expected << "      Creating icons";
    }
    ExpectInOrder(log, expected);
    EXPECT_EQ(log.filter("PROCESSING: ").size(), 48);
    EXPECT_TRUE(log.filter("Error", Qt::CaseInsensitive).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter("SARVEL FILES NOT SELECTED").isEmpty());

    for (const QString &link : {QString("C:\\Users\\Demo\\Desktop\\ZVOSarvel.lnk"),
                                QString("C:\\Users\\Demo\\Start Menu\\ZVOSarvel.lnk")}) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(FileExists(link));
        const QMap<QString, QString> fields = LnkFields(link);
        if (QStandardPaths::findExecutable("lnkinfo").isEmpty())
            continue; // the file is there; its fields need lnkinfo
        EXPECT_TRUE(SameText(fields.value("Local path"), Launcher)) << fields.value("Local path").toStdString();
        EXPECT_TRUE(SameText(fields.value("Working directory"), ExtractFilePath(Launcher)));
        EXPECT_EQ(fields.value("Description"), "ZVO Sarvel Launcher");
    }

    // Nothing new or changed outside the root, the temporary folder, the backup folder, the
    // shell folders and the logs.
    const QStringList allowed = {"zvov12", "tmpdl", "zvov12_backup", "users/demo/desktop/",
                                 "users/demo/start menu/", "installer/logs"};
    const QMap<QString, QString> after = Listing(FDrive.HostRoot());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        const QString path = it.key().toLower();
        const bool inside = std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString &a) {
            return path == a || path.startsWith(a.endsWith('/') ? a : a + '/');
        });
        EXPECT_TRUE(inside) << "written outside the installation's places: "
                            << it.key().toStdString();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.contains(it.key())) << "removed: " << it.key().toStdString();
}

TEST_F(installer_Installation, ASecondInstallBacksUpTheFirstAndInstallsAgainWhatChanged)
{
    ExtractPackagesForReference();
    StartAndChoose(false);
    {
        TDialogScript boxes;
        Install(boxes, {"OK", "No"});
    }
    ASSERT_EQ(PageName(), "tsGoodNight");
    Destroy();
    // The user's work since: a database with data of its own, a program file changed.
    FDrive.WriteFile("ZVOV12/Databases/settings.sdb", "the user's settings");
    FDrive.WriteFile("ZVOV12/Programs/Sarvel/ZVOSarvel.exe", "a patched launcher");

    StartAndChoose(true);
    QString installLog;
    {
        TDialogScript boxes;
        Install(boxes, {"OK", "No"});
        installLog = Window().Log().FLogName();
    }
    ASSERT_EQ(PageName(), "tsGoodNight");
    const QString backup = FDrive.Host("ZVOV12_BACKUP");
    EXPECT_EQ(ReadHost(backup + "/Databases/settings.sdb"), "the user's settings");
    EXPECT_EQ(ReadHost(backup + "/Databases/aavso.sdb"),
              ReadHost(FReference.path() + "/Databases/aavso.sdb"));
    EXPECT_EQ(ReadHost(backup + "/Programs/Sarvel/ZVOSarvel.exe"), "a patched launcher");
    EXPECT_EQ(ReadHost(backup + "/Programs/libeay32.dll"),
              ReadHost(FReference.path() + "/Programs/libeay32.dll"));
    EXPECT_TRUE(QFileInfo::exists(backup + "/INIFILES/ROOTDIRS.ini"));
    // The packages of the changed launcher and of the user's database are extracted over
    // what is there, the others are as they were installed: the installation is whole again.
    ExpectTreeAsPackages();
    const QStringList log = LogFileTexts(installLog);
    ExpectInOrder(log, {"CREATING BACKUP - THIS MAY TAKE A FEW MINUTES", "   Copying Database Files",
                        "CHECKING DOCUMENTATION SETTINGS"});
    EXPECT_EQ(log.filter("Already installed, verified").size(), 46);
    EXPECT_EQ(log.filter("Downloading:"),
              QStringList({"      Downloading:UserDB.zip", "      Downloading:SarvelLauncher.zip"}));
    EXPECT_TRUE(log.filter("Backup Failed").isEmpty()) << log.join('\n').toStdString();
}

TEST_F(installer_Installation, StopDuringTheCoreProgramsEndsTheRunAndResetsTheWizard)
{
    StartAndChoose(false);
    // Stop is clicked at a moment the run lets the window take input, once the core
    // programs are under way.
    bool stopped = false;
    QTimer stopper;
    stopper.setInterval(1);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!stopped && Window().Log().Lines().filter("CHECKING SARVEL CORE PROGRAMS").size()) {
            stopped = true;
            QTest::mouseClick(Control<QPushButton>("btnCancel"), Qt::LeftButton);
        }
    });
    stopper.start();
    const auto listReads = [this] { return Server().commandLog().filter("RETR InstallList.ini").size(); };
    const qsizetype readsBefore = listReads();
    QString installLog;
    {
        TDialogScript boxes;
        Install(boxes, {"Yes", // Canceling will result in an incomplete installation
                        "OK",  // Log file saved as
                        "No"}); // the offer to view the log
        installLog = Window().Log().FLogName();
        ASSERT_GE(boxes.MessageTexts().size(), 2);
        EXPECT_TRUE(boxes.MessageTexts().at(1).startsWith("Canceling will result"));
    }
    stopper.stop();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(PageName(), "tsWelcome");
    EXPECT_FALSE(Window().State().Processing);
    EXPECT_FALSE(Window().State().Abort);
    EXPECT_FALSE(Control<QPushButton>("btnCancel")->isEnabled());
    EXPECT_EQ(Control<QPushButton>("btnCancel")->text(), "Cancel");
    EXPECT_FALSE(FileExists("C:\\Users\\Demo\\Desktop\\ZVOSarvel.lnk"));
    // The installation log (saved before the wizard chose a new name) ends with the stop.
    const QString saved = FDrive.Host("Installer/LOGS/") + installLog.section('\\', -1);
    ASSERT_TRUE(QFileInfo::exists(saved)) << installLog.toStdString();
    const QStringList log = LogFileTexts(WindowsPath(saved));
    // The Stop ends the category at a stop check, or breaks off the request under way.
    const qsizetype header = log.indexOf("CHECKING SARVEL CORE PROGRAMS SETTINGS");
    ASSERT_GE(header, 0);
    const QStringList after = log.mid(header);
    EXPECT_TRUE(after.contains("Error installing programs. Stopping installation")
                || after.contains("Stopped by the user"))
        << after.join('\n').toStdString();
    EXPECT_TRUE(log.filter("CHECKING IMPORTV10 SETTINGS").isEmpty());
    EXPECT_EQ(listReads(), readsBefore + 1) << "the list is read once after a stop";
}

TEST_F(installer_Installation, AnErrorInsideTheRunIsShownAndTheWizardStaysOnTheConfirmation)
{
    StartAndChoose(false);
    // The list was read; now the server's download folder is gone, so changing to it fails.
    ASSERT_TRUE(QDir(FServerDir.path()).rename("ZVODL", "ZVODL.gone"));
    {
        TDialogScript boxes;
        Install(boxes, {"OK",   // Log file saved as
                        "OK"}); // the error
        ASSERT_EQ(boxes.Messages().size(), 3) << boxes.MessageTexts().join(" / ").toStdString();
        EXPECT_TRUE(boxes.MessageTexts().at(1).startsWith("Log file saved as"));
        EXPECT_EQ(boxes.Messages().at(2).Kind, TMsgDlgType::mtError);
        EXPECT_FALSE(boxes.MessageTexts().at(2).trimmed().isEmpty());
    }
    EXPECT_EQ(PageName(), "tsConfirm");
    EXPECT_TRUE(Control<QPushButton>("btnPrevious")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("btnNext")->isEnabled());
    EXPECT_EQ(Control<QPushButton>("btnCancel")->text(), "Cancel");
    EXPECT_FALSE(Window().State().Processing);
    EXPECT_FALSE(Window().IdFTPDL().Connected());
}

TEST_F(installer_Installation, TheDemoCatalogsArriveInTheirFolders)
{
    StartAndChoose(false);
    Control<QGroupBox>("gbxPrograms")->setChecked(false);
    Control<QGroupBox>("gbxCatalogs")->setChecked(true);
    // Each catalog's box and folder field (ckbx..., flx...) and the folder it goes to.
    const QList<QPair<QString, QString>> boxes = {
        {"RIZOV3", "RIZOV3"}, {"APASS", "APASS"}, {"CMC15", "CMC15"}, {"ATLAS", "ZVOATLAS2"}, {"UCAC4", "UCAC4"}};
    for (const auto &[control, folder] : boxes) {
        Control<QCheckBox>("ckbx" + control)->setChecked(true);
        Control<TDirectoryEdit>("flx" + control)->setText("C:\\Cats\\" + folder + "\\");
    }
    Control<QCheckBox>("ckbxDVDISO")->setChecked(false);
    Control<QCheckBox>("ckbxSaveATLAS")->setChecked(false);
    Control<QCheckBox>("ckbxSaveUCAC4")->setChecked(false);
    QString installLog;
    {
        TDialogScript script;
        Install(script, {"OK", "No"});
        installLog = Window().Log().FLogName();
    }
    EXPECT_EQ(PageName(), "tsGoodNight");
    const QStringList log = LogFileTexts(installLog);
    ExpectInOrder(log, {"SARVEL FILES NOT SELECTED", "COPYING RIZOV3", "   RIZOV3 copied",
                        "COPYING APASS", "   APASS copied", "COPYING CMC15", "   CMC15 copied",
                        "COPYING ATLAS", "   ZVOATLAS2 copied", "COPYING UCAC4",
                        "   UCAC4 copied"});
    EXPECT_TRUE(log.filter("Error", Qt::CaseInsensitive).isEmpty()) << log.join('\n').toStdString();
    // The plain catalogs are the server's files, byte for byte.
    for (const QString &plain : {QString("RIZOV3"), QString("APASS"), QString("CMC15")}) {
        SCOPED_TRACE(plain.toStdString());
        const QString server = FServerDir.path() + "/STARCATS/" + plain;
        QStringList files = zvo::test::FilesUnder(server);
        files.removeAll("SHA256SUMS"); // the folder's checksum list is checked, not installed
        ASSERT_FALSE(files.isEmpty());
        EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/" + plain)), files);
        for (const QString &file : files)
            EXPECT_EQ(ReadHost(FDrive.Host("Cats/" + plain + '/' + file)),
                      ReadHost(server + '/' + file));
    }
    // Each ATLAS2 zone archive extracted: 24 zones of 4 files.
    EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/ZVOATLAS2")).filter(".rc2").size(), 96);
}
