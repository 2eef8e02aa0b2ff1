/*
 * Reads the choices saved in the Components section of a settings file into a TComponentChoices,
 * each key named after its control with ".Checked" or ".Text" appended. A key that is missing or
 * unreadable leaves the member's default. RunOptions, ConfirmChoices and CatalogTicks then copy
 * those choices into the shapes that the run, the confirmation page and the catalogs page take.
 */
#include "ComponentChoices.h"

#include "IniFile.h"
#include "SettingsText.h"
#include "WinPath.h"

namespace zvo {

namespace {

const QString Section = QStringLiteral("Components");

// Only "True" or "False", in any case, change Value; a missing key or any other text keeps what it
// held.
void ReadChecked(const TIniSnapshot &Ini, const char *Control, bool &Value)
{
    const QString text = Ini.ReadString(Section, QLatin1String(Control) + QStringLiteral(".Checked"),
                                        QString());
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        Value = true;
    else if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        Value = false;
}

void ReadText(const TIniSnapshot &Ini, const char *Control, QString &Value)
{
    const QString key = QLatin1String(Control) + QStringLiteral(".Text");
    if (!Ini.ValueExists(Section, key))
        return;
    // A present key whose text cannot be decoded also keeps the default; decoded text is trimmed,
    // so a key holding only spaces sets an empty value.
    if (QString text; DecodeSettingsText(Ini.ReadString(Section, key, QString()), text))
        Value = TrimText(text);
}

} // namespace

TComponentChoices TComponentChoices::FromSettingsFile(const QString &WinPath)
{
    TComponentChoices c;
    // The file is read once; every lookup below goes to this snapshot.
    const TIniSnapshot ini = TIniFile(WinPath).Snapshot();
    // The members are references into c, so the loop writes straight into the result.
    const struct {
        const char *Control;
        bool &Value;
    } boxes[] = {
        {"ckbxAPASS", c.APASS.Selected},   {"ckbxATLAS", c.ATLAS.Selected},
        {"ckbxBackup", c.Backup},          {"ckbxCMC15", c.CMC15.Selected},
        {"ckbxDVDISO", c.DVDISO.Selected}, {"ckbxRIZOV3", c.RIZOV3.Selected},
        {"ckbxPgmSarvel", c.PgmSarvel},    {"ckbxPgmFendral", c.PgmFendral},
        {"ckbxPgmScripter", c.PgmScripter}, {"ckbxUCAC4", c.UCAC4.Selected},
        {"gbxCatalogs", c.Catalogs},       {"gbxPrograms", c.Programs},
    };
    for (const auto &box : boxes)
        ReadChecked(ini, box.Control, box.Value);
    const struct {
        const char *Control;
        QString &Value;
    } fields[] = {
        {"flxAPASS", c.APASS.Dir},   {"flxATLAS", c.ATLAS.Dir},   {"flxBackupDir", c.BackupDir},
        {"flxCMC15", c.CMC15.Dir},   {"flxDVDISO", c.DVDISO.Dir}, {"flxRIZOV3", c.RIZOV3.Dir},
        {"flxTempDir", c.TempDir},   {"flxUCAC4", c.UCAC4.Dir},   {"flxV10Directory", c.V10Directory},
        {"flxV12Directory", c.V12Directory},
    };
    for (const auto &field : fields)
        ReadText(ini, field.Control, field.Value);
    return c;
}

TRunOptions TComponentChoices::RunOptions() const
{
    TRunOptions o;
    o.V12Directory = V12Directory;
    o.Backup = Backup;
    o.BackupDir = BackupDir;
    // Programs go to the run only when both the group and the Sarvel box are ticked; the Fendral
    // and Scripter boxes have no effect here.
    o.Programs = Programs && PgmSarvel;
    // FromSettingsFile reads no key for the two icon flags, so they keep whatever value the object
    // holds.
    o.DesktopIcon = DesktopIcon;
    o.StartMenuIcon = StartMenuIcon;
    o.Catalogs = Catalogs;
    o.RIZOV3 = RIZOV3;
    o.APASS = APASS;
    o.CMC15 = CMC15;
    o.ATLAS = ATLAS;
    o.UCAC4 = UCAC4;
    o.DVDISO = DVDISO;
    return o;
}

TConfirmChoices TComponentChoices::ConfirmChoices() const
{
    TConfirmChoices c;
    c.V12Directory = V12Directory;
    c.V10Directory = V10Directory;
    c.TempDir = TempDir;
    c.Backup = Backup;
    c.Programs = Programs;
    c.PgmSarvel = PgmSarvel;
    c.PgmFendral = PgmFendral;
    c.PgmScripter = PgmScripter;
    c.Catalogs = Catalogs;
    // Each catalog keeps only its Selected flag and its folder.
    const auto confirm = [](const TRunCatalog &r) { return TConfirmCatalog{r.Selected, r.Dir}; };
    c.RIZOV3 = confirm(RIZOV3);
    // The ATLAS choice goes to the confirmation's ATLAS2 entry.
    c.ATLAS2 = confirm(ATLAS);
    c.APASS = confirm(APASS);
    c.CMC15 = confirm(CMC15);
    c.UCAC4 = confirm(UCAC4);
    return c;
}

TCatalogTicks TComponentChoices::CatalogTicks() const
{
    TCatalogTicks t;
    // Only the ticks are copied; the catalog folders are left out.
    t.Catalogs = Catalogs;
    t.DVDISO = DVDISO.Selected;
    t.APASS = APASS.Selected;
    t.ATLAS = ATLAS.Selected;
    t.CMC15 = CMC15.Selected;
    t.RIZOV3 = RIZOV3.Selected;
    t.UCAC4 = UCAC4.Selected;
    return t;
}

} // namespace zvo
