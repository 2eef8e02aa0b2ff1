// The settings file beside the installer: what a close writes, what the next start restores,
// what it skips, and that the download client's "Server" section survives every write.
#include "InstallerWindowFixture.h"
#include "SettingsText.h"

#include "CodePage.h"
#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "FtpSettings.h"
#include "IniFile.h"
#include "InstallerSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

// Spelled out: a static of another file may not be built yet when this one is.
const QString kSettings = QStringLiteral("Installer/ZVOV12InstallSettings.ini");

// The exact keys a close writes to Components, in the exact order it writes them; ReadSection is
// compared to this list whole, so an added, dropped or reordered key fails the first test.
const QStringList kComponentKeys = {
    "ckbxAPASS.Checked", "ckbxATLAS.Checked", "ckbxBackup.Checked", "ckbxCMC15.Checked",
    "ckbxDVDISO.Checked", "ckbxRIZOV3.Checked", "ckbxPgmSarvel.Checked", "ckbxPgmFendral.Checked",
    "ckbxPgmScripter.Checked", "ckbxUCAC4.Checked", "cmbxVclStyles.ItemIndex", "flxAPASS.Text",
    "flxATLAS.Text", "flxBackupDir.Text", "flxCMC15.Text", "flxDVDISO.Text", "flxRIZOV3.Text",
    "flxTempDir.Text", "flxUCAC4.Text", "flxV10Directory.Text", "flxV12Directory.Text",
    "gbxCatalogs.Checked", "gbxPrograms.Checked"};

// A folder name whose Greek and CJK letters Windows-1252 cannot hold, so it can only be stored in
// the "UTF7-coded:" form and not as plain text.
const QString kNotAnsi = QString::fromUtf8("C:\\Ωmega\\星\\");

// Formats a rectangle as left,top,right,bottom with the right and bottom edges one past the last
// pixel, because QRect's right() is left+width-1; for example, QRect(30,40,556,445) gives
// "30,40,586,485".
QString NormalPos(const QRect &r)
{
    return QString("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

} // namespace

class installer_SettingsFile : public InstallerWindowTest {
protected:
    // Opens the settings file afresh on each call, so each read sees what the window last wrote.
    TIniFile Ini() const { return TIniFile(ProgramFolder + TfrmZVOV12Installer::SettingsFileName); }
    // The fixture's file with the Server section, and these lines after it.
    void AppendToSettings(const QByteArray &lines) const
    {
        // Reads the whole file and writes it back with the lines added at the end, so any appended
        // section follows the fixture's Server section.
        FDrive.WriteFile(kSettings, FDrive.ReadFile(kSettings) + lines);
    }
};

TEST_F(installer_SettingsFile, ACloseWritesEveryKeyInOrderAndKeepsTheServerSection)
{
    // The bytes of the fixture's Server section before any start; the written file must begin with
    // exactly these bytes, so the close adds its sections after Server and leaves Server
    // untouched.
    const QByteArray server = FDrive.ReadFile(kSettings);
    const TFtpSettings before = TFtpSettings::FromSettingsFile(ProgramFolder + TfrmZVOV12Installer::SettingsFileName);
    TDialogScript noBoxes;
    Start();
    Control<QCheckBox>("ckbxBackup")->setChecked(false);
    // The padded text checks that surrounding spaces are trimmed on write; the expected value
    // below has none.
    Control<TDirectoryEdit>("flxTempDir")->setText("  C:\\Tmp DL\\ ");
    // The accented letter exists in Windows-1252, so this value is stored plain and not coded, as
    // the single byte checked further down.
    Control<TDirectoryEdit>("flxBackupDir")->setText(QString::fromUtf8("C:\\Sauvegardé\\"));
    Control<TDirectoryEdit>("flxV10Directory")->setText(kNotAnsi);
    Control<QComboBox>("cmbxVclStyles")->setCurrentIndex(2);
    Window().move(40, 50);
    // The geometry is taken after the move and before the close, so it is the place the close must
    // write as NormalPos.
    const QRect place = Window().geometry();
    ASSERT_TRUE(Window().close());

    const QByteArray bytes = FDrive.ReadFile(kSettings);
    EXPECT_TRUE(bytes.startsWith(server)) << bytes.toStdString();
    // The Components and Form sections follow Server in this order, matching the byte-prefix check
    // above.
    EXPECT_EQ(Ini().ReadSections(), QStringList({"Server", "Components", "Form"}));
    EXPECT_EQ(Ini().ReadSection("Components"), kComponentKeys);
    const struct {
        const char *key;
        QString value;
    } values[] = {
        {"ckbxBackup.Checked", "False"},    {"ckbxRIZOV3.Checked", "True"},
        {"ckbxUCAC4.Checked", "False"},     {"cmbxVclStyles.ItemIndex", "2"},
        {"flxTempDir.Text", "C:\\Tmp DL\\"}, {"flxBackupDir.Text", QString::fromUtf8("C:\\Sauvegardé\\")},
        {"flxV10Directory.Text", "UTF7-coded:" + QString::fromLatin1(StringToUtf7(kNotAnsi))},
        {"flxDVDISO.Text", ""},             {"gbxPrograms.Checked", "True"},
    };
    // "<absent>" is the default, so a key that was never written fails here instead of matching an
    // empty value such as flxDVDISO.Text.
    for (const auto &v : values)
        EXPECT_EQ(Ini().ReadString("Components", v.key, "<absent>"), v.value) << v.key;
    // Windows-1252 in the file: the accented letter is one byte.
    EXPECT_TRUE(bytes.contains("flxBackupDir.Text=C:\\Sauvegard\xE9\\\r\n"));
    EXPECT_EQ(Ini().ReadSection("Form"), QStringList({"Flags", "ShowCmd", "NormalPos", "PixelsPerInch", "Color"}));
    EXPECT_EQ(Ini().ReadString("Form", "ShowCmd", ""), "1");
    EXPECT_EQ(Ini().ReadString("Form", "NormalPos", ""), NormalPos(place));
    // The Server values are read back through the download client's own reader and compared field
    // by field, so the section still parses the same and does not merely start with the same
    // bytes.
    const TFtpSettings after = TFtpSettings::FromSettingsFile(ProgramFolder + TfrmZVOV12Installer::SettingsFileName);
    EXPECT_EQ(after.Host, before.Host);
    EXPECT_EQ(after.Port, before.Port);
    EXPECT_EQ(after.User, before.User);
    EXPECT_EQ(after.Password, before.Password);
}

TEST_F(installer_SettingsFile, TheNextStartRestoresWhatTheCloseWrote)
{
    QRect place;
    {
        TDialogScript noBoxes;
        Start();
        Control<QCheckBox>("ckbxBackup")->setChecked(false);
        Control<QCheckBox>("ckbxUCAC4")->setChecked(true);
        Control<TDirectoryEdit>("flxTempDir")->setText("C:\\Downloads\\TmpDL\\");
        Control<TDirectoryEdit>("flxV10Directory")->setText(kNotAnsi);
        Control<TDirectoryEdit>("flxV12Directory")->setText(QString::fromUtf8("D:\\Astronomie Générale\\ZVOV12\\"));
        Control<QComboBox>("cmbxVclStyles")->setCurrentIndex(1);
        Window().move(60, 70);
        place = Window().geometry();
        ASSERT_TRUE(Window().close());
        // The first window is closed and destroyed inside the block, so the second Start reads
        // only what that close wrote.
        Destroy();
    }
    TDialogScript noBoxes;
    Start();
    EXPECT_FALSE(Control<QCheckBox>("ckbxBackup")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ckbxUCAC4")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ckbxSaveUCAC4")->isEnabled()); // the box's own handling ran
    EXPECT_EQ(Control<TDirectoryEdit>("flxTempDir")->text(), "C:\\Downloads\\TmpDL\\");
    EXPECT_EQ(Control<TDirectoryEdit>("flxV10Directory")->text(), kNotAnsi);
    EXPECT_EQ(Control<TDirectoryEdit>("flxV12Directory")->text(), QString::fromUtf8("D:\\Astronomie Générale\\ZVOV12\\"));
    EXPECT_EQ(Control<QComboBox>("cmbxVclStyles")->currentIndex(), 1);
    // The whole rectangle is compared, so both the position and the size come back from NormalPos.
    EXPECT_EQ(Window().geometry(), place);
}

TEST_F(installer_SettingsFile, AStoredFalseForTheMainProgramGroupUnchecksAndDisablesTheTree)
{
    // A lowercase "false" is accepted, and an empty value for a text field is applied as empty
    // text, unlike an empty value for a check box in the next test.
    AppendToSettings("[Components]\r\nckbxPgmSarvel.Checked=false\r\nflxTempDir.Text=\r\n");
    TDialogScript noBoxes;
    Start();
    EXPECT_FALSE(Control<QCheckBox>("ckbxPgmSarvel")->isChecked());
    EXPECT_FALSE(Control<TComponentTreeView>("cktvComponents")->isEnabled());
    const TCheckTree &tree = Control<TComponentTreeView>("cktvComponents")->Model();
    // Every node of the component tree is checked, not only the top one, so unticking the group
    // reaches the whole tree.
    for (int node = 0; node < tree.NodeCount(); ++node)
        EXPECT_EQ(tree.State(node), TCheckState::Unchecked) << tree.NodePath(node).toStdString();
    EXPECT_EQ(Control<TDirectoryEdit>("flxTempDir")->text(), "");
}

TEST_F(installer_SettingsFile, BadValuesAreSkippedOneByOne)
{
    // Each line is judged on its own: a bad value leaves only its own control as it started, while
    // the good lines around it still apply.
    AppendToSettings("[Components]\r\n"
                     "ckbxBackup.Checked=maybe\r\n"        // skipped: keeps its tick
                     "ckbxRIZOV3.Checked=FALSE\r\n"        // any case
                     "ckbxAPASS.Checked=\r\n"              // skipped
                     "cmbxVclStyles.ItemIndex=second\r\n"  // not a number: the first entry
                     "flxV10Directory.Text=UTF7-coded:+AOk-\xE9\r\n" // not UTF-7: skipped
                     "flxBackupDir.Text=UTF7-coded:D:+A6k-\\\r\n"  // \\ is never direct: skipped
                     "flxUCAC4.Text=UTF7-coded:" + StringToUtf7(QString::fromUtf8("D:Ω\\")) + "\r\n"
                     "flxV12Directory.Text=  C:\\Next\\  \r\n"
                     "[Form]\r\nNormalPos=10,20,abc,40\r\n");
    TDialogScript noBoxes;
    Start();
    EXPECT_TRUE(Control<QCheckBox>("ckbxBackup")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("ckbxRIZOV3")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ckbxAPASS")->isChecked());
    EXPECT_EQ(Control<QComboBox>("cmbxVclStyles")->currentIndex(), 0);
    EXPECT_EQ(Control<TDirectoryEdit>("flxV10Directory")->text(), "");
    // The backup folder keeps the value it had at start, because its coded value was rejected.
    EXPECT_EQ(Control<TDirectoryEdit>("flxBackupDir")->text(), "C:\\ZVOV12_BACKUP\\");
    EXPECT_EQ(Control<TDirectoryEdit>("flxUCAC4")->text(), QString::fromUtf8("D:Ω\\"));
    // Spaces around a plain value are trimmed on read as well as on write.
    EXPECT_EQ(Control<TDirectoryEdit>("flxV12Directory")->text(), "C:\\Next\\");
}

TEST_F(installer_SettingsFile, AStylePositionOutsideTheListFallsBack)
{
    for (const char *position : {"99", "-1"}) {
        SCOPED_TRACE(position);
        // The value is written straight into the file before each start, so every pass reads one
        // bad position, once too large and once negative.
        Ini().WriteString("Components", "cmbxVclStyles.ItemIndex", position);
        TDialogScript noBoxes;
        Start();
        EXPECT_EQ(Control<QComboBox>("cmbxVclStyles")->currentText(), "Slate Classico");
        Destroy();
    }
}

TEST_F(installer_SettingsFile, APlaceOffEveryScreenIsBroughtBackAndOneOnScreenIsKept)
{
    // The available geometry leaves out the parts of the screen the desktop reserves, so a window
    // kept within it stays reachable.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *name;
        QRect stored;
        bool kept;
    } cases[] = {
        {"on screen", QRect(screen.left() + 30, screen.top() + 40, 556, 445), true},
        {"far left and up", QRect(-5000, -4000, 556, 445), false},
        {"far right", QRect(screen.right() + 2000, screen.top() + 10, 556, 445), false},
        {"title bar above the screen", QRect(screen.left() + 30, screen.top() - 200, 556, 445), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Ini().WriteString("Form", "NormalPos", NormalPos(c.stored));
        TDialogScript noBoxes;
        Start();
        const QRect place = Window().geometry();
        if (c.kept) {
            EXPECT_EQ(place.topLeft(), c.stored.topLeft());
        }
        // A point 50 to the right of and 10 below the top-left corner, inside the title bar, must
        // lie on the screen in every case so the window can be grabbed; only the on-screen case
        // must also keep its exact corner.
        EXPECT_TRUE(screen.contains(QPoint(place.left() + 50, place.top() + 10)));
        Destroy();
    }
}

TEST_F(installer_SettingsFile, AFailedListLoadLeavesTheComponentsAloneButKeepsThePlace)
{
    Server().stop();
    FServer = nullptr;
    FtpsServerOptions refusing;
    // A server that refuses the login makes the list load at start fail.
    refusing.refuseLogin = true;
    StartServer(refusing);
    // The whole file is replaced: a Server section pointing at the refusing server's port, and a
    // single Components key.
    FDrive.WriteFile(kSettings, QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\n"
                                               "[Components]\r\nflxV12Directory.Text=C:\\Mine\\\r\n")
                                    .arg(Server().port())
                                    .toLatin1());
    {
        TDialogScript boxes;
        // The boxes the failed start raises are answered in order: OK, then No, then OK.
        boxes.Press("OK").Press("No").Press("OK");
        // The window is built and StartUp is called directly, instead of through Start, so that
        // its false result can be checked.
        FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
        ASSERT_FALSE(FWindow->StartUp());
        Destroy();
    }
    // Components still holds only the key from the file, while NormalPos is written to Form
    // anyway.
    EXPECT_EQ(Ini().ReadSection("Components"), QStringList({"flxV12Directory.Text"}));
    EXPECT_EQ(Ini().ReadString("Components", "flxV12Directory.Text", ""), "C:\\Mine\\");
    EXPECT_TRUE(Ini().ValueExists("Form", "NormalPos"));
    EXPECT_TRUE(Ini().ValueExists("Server", "Port"));
}

TEST_F(installer_SettingsFile, ARefusedCloseSavesNothingAndTheEndStillSaves)
{
    TDialogScript boxes;
    boxes.Press("OK");
    Start();
    // Processing being set makes the close refuse, after the box answered with OK above.
    Window().State().Processing = true;
    EXPECT_FALSE(Window().close());
    EXPECT_FALSE(Ini().SectionExists("Components"));
    Window().State().Processing = false;
    Control<TDirectoryEdit>("flxV12Directory")->setText("C:\\Later\\");
    // Destroying the window saves the settings even though the earlier close was refused.
    Destroy();
    EXPECT_EQ(Ini().ReadString("Components", "flxV12Directory.Text", ""), "C:\\Later\\");
}

TEST(installer_SettingsText, TextsTheCodePageCannotHoldAreCodedAndReadBack)
{
    const struct {
        QString text;
        // For the non-empty texts, an empty expected value stands for "coded"; only the prefix is
        // checked for those.
        QString stored; // empty: coded
    } cases[] = {
        {"C:\\ZVOV12\\", "C:\\ZVOV12\\"},
        {"  C:\\Padded\\ \t", "C:\\Padded\\"},
        {QString::fromUtf8("C:\\Sauvegardé €\\"), QString::fromUtf8("C:\\Sauvegardé €\\")},
        {kNotAnsi, ""},
        {"UTF7-coded:plain", ""}, // looks coded: coded, so that it reads back as written
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString stored = EncodeSettingsText(c.text);
        // The empty text also expects an empty stored value, so it is compared exactly and not
        // treated as coded.
        if (!c.stored.isEmpty() || c.text.isEmpty())
            EXPECT_EQ(stored, c.stored);
        else
            EXPECT_TRUE(stored.startsWith("UTF7-coded:"));
        QString back;
        ASSERT_TRUE(DecodeSettingsText(stored, back));
        // Every case round-trips to the trimmed text, including the one that only looked coded.
        EXPECT_EQ(back, c.text.trimmed());
    }
}
