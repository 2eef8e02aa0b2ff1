/*
 * Saves the window's control values and its placement to an INI file, and restores them, using a
 * Components section and a Form section. StoredProperties maps each control to a key, a kind and a
 * getter/setter pair over the window's pages. Restore reads one snapshot, applies the components
 * when they are active, refreshes the style and selection once, then places the window. Save
 * writes the components only if they were active and already restored, then always writes the
 * placement.
 */
#include "InstallerSettings.h"

#include "BackupPage.h"
#include "CatalogsPage.h"
#include "CodePage.h"
#include "ComponentsPage.h"
#include "IniFile.h"
#include "InstallerWindow.h"
#include "SettingsText.h"
#include "WelcomePage.h"
#include "WinPath.h"
#include "WizardBar.h"

#include <QGuiApplication>
#include <QScreen>

#include <exception>
#include <type_traits>
#include <utility>

namespace zvo {

// The two INI section names. Control values go under Components and window placement under Form.
const QString TInstallerSettings::ComponentsSection = QStringLiteral("Components");
const QString TInstallerSettings::FormSection = QStringLiteral("Form");

namespace {

// Window states as the placement's ShowCmd counts them.
constexpr int kShowNormal = 1;
// Of these two counts, fsMainSave writes kShowMinimized when the window is minimised or the
// application is hidden, and kShowNormal otherwise.
constexpr int kShowMinimized = 2;

// How much of the window's top must show on some screen for the user to grab it.
constexpr int kGripHeight = 30;
constexpr int kGripWidth = 100;

// The test strip is the window's top 30 pixels across its full width. Some screen's available area
// must hold all 30 rows of it and at least min(100, window width) columns. Example: a window whose
// top is at y -10 on the only screen shows at most 20 rows, so it is not reachable.
bool Reachable(const QRect &window)
{
    const QRect grip(window.left(), window.top(), window.width(), kGripHeight);
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shown = grip.intersected(screen->availableGeometry());
        if (shown.height() >= kGripHeight && shown.width() >= qMin(kGripWidth, window.width()))
            return true;
    }
    return false;
}

// A stored place on a screen that is gone, or moved away, would start the window where no
// one can reach it: such a window comes up in the middle of the main screen.
QRect OnScreen(const QRect &window)
{
    // With no primary screen, the window is left where it was stored.
    if (Reachable(window) || !QGuiApplication::primaryScreen())
        return window;
    QRect moved = window;
    // moveCenter keeps the window's size and moves only its position.
    moved.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return moved;
}

// "left,top,right,bottom" with right and bottom outside the window, as the file has them.
bool ParseRect(const QString &text, QRect &rect)
{
    // On any failure, rect is left untouched, because it is assigned only at the end.
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Rejects a zero or negative width or height.
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    // Example: "10,20,810,620" gives a rectangle from (10,20) to (809,619), which is 800 by 600.
    rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

QString RectText(const QRect &rect)
{
    // This is the inverse of ParseRect: right and bottom are written one past the last pixel, so
    // the rectangle survives a round trip unchanged.
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

} // namespace

// The window is held by reference and must outlive these settings.
TInstallerSettings::TInstallerSettings(TfrmZVOV12Installer &window, QString ifsMain)
    : w(window), FFileName(std::move(ifsMain))
{
}

// The list is rebuilt on every call, and its closures hold references to the window's pages. Its
// order is the order values are restored and written in.
QList<TInstallerSettings::TStoredProperty> TInstallerSettings::StoredProperties() const
{
    using TCatalog = TCatalogsPage::TCatalog;
    TWelcomePage &welcome = w.WelcomePage();
    TBackupPage &backup = w.BackupPage();
    TComponentsPage &components = w.ComponentsPage();
    TCatalogsPage &catalogs = w.CatalogsPage();
    TWizardBar &bar = w.Bar();
    // name: the control's objectName, which the key starts with.
    const auto stored = [](const char *name, TKind kind, auto get, auto set) {
        using TValue = std::decay_t<decltype(get())>;
        // The indexing relies on TKind counting Checked, ItemIndex, Text from zero. TValue comes
        // from the getter's return type, so a stored value is converted back to that type before
        // the setter gets it.
        static const char *const suffixes[] = {".Checked", ".ItemIndex", ".Text"};
        return TStoredProperty{QLatin1String(name) + QLatin1String(suffixes[int(kind)]), kind,
                               [get] { return QVariant::fromValue(get()); },
                               [set](const QVariant &value) { set(value.value<TValue>()); }};
    };
    const auto checked = [&stored](const char *name, auto get, auto set) {
        return stored(name, TKind::Checked, get, set);
    };
    const auto text = [&stored](const char *name, auto get, auto set) {
        return stored(name, TKind::Text, get, set);
    };
    // The catalog is captured by value, so each entry keeps its own catalog after this lambda
    // returns.
    const auto catalogBox = [&checked, &catalogs](const char *name, TCatalog catalog) {
        return checked(name, [&catalogs, catalog] { return catalogs.Ticked(catalog); },
                       [&catalogs, catalog](bool ticked) { catalogs.SetTicked(catalog, ticked); });
    };
    const auto catalogFolder = [&text, &catalogs](const char *name, TCatalog catalog) {
        return text(name, [&catalogs, catalog] { return catalogs.Folder(catalog); },
                    [&catalogs, catalog](const QString &dir) { catalogs.SetFolder(catalog, dir); });
    };
    // The two group ticks come last, so on restore they are applied after every box and folder
    // inside them.
    return {
        catalogBox("ckbxAPASS", TCatalog::APASS),
        catalogBox("ckbxATLAS", TCatalog::ATLAS),
        checked("ckbxBackup", [&backup] { return backup.Backup(); }, [&backup](bool on) { backup.SetBackup(on); }),
        catalogBox("ckbxCMC15", TCatalog::CMC15),
        catalogBox("ckbxDVDISO", TCatalog::DVDISO),
        catalogBox("ckbxRIZOV3", TCatalog::RIZOV3),
        checked("ckbxPgmSarvel", [&components] { return components.Sarvel(); },
                [&components](bool on) { components.SetSarvel(on); }),
        checked("ckbxPgmFendral", [&components] { return components.Fendral(); },
                [&components](bool on) { components.SetFendral(on); }),
        checked("ckbxPgmScripter", [&components] { return components.Scripter(); },
                [&components](bool on) { components.SetScripter(on); }),
        catalogBox("ckbxUCAC4", TCatalog::UCAC4),
        stored("cmbxVclStyles", TKind::ItemIndex, [&bar] { return bar.StyleIndex(); },
               [&bar](int index) { bar.SetStyleIndex(index); }),
        catalogFolder("flxAPASS", TCatalog::APASS),
        catalogFolder("flxATLAS", TCatalog::ATLAS),
        text("flxBackupDir", [&backup] { return backup.BackupDir(); },
             [&backup](const QString &dir) { backup.SetBackupDir(dir); }),
        catalogFolder("flxCMC15", TCatalog::CMC15),
        catalogFolder("flxDVDISO", TCatalog::DVDISO),
        catalogFolder("flxRIZOV3", TCatalog::RIZOV3),
        text("flxTempDir", [&welcome] { return welcome.TempDir(); },
             [&welcome](const QString &dir) { welcome.SetTempDir(dir); }),
        catalogFolder("flxUCAC4", TCatalog::UCAC4),
        text("flxV10Directory", [&welcome] { return welcome.V10Directory(); },
             [&welcome](const QString &dir) { welcome.SetV10Directory(dir); }),
        text("flxV12Directory", [&welcome] { return welcome.V12Directory(); },
             [&welcome](const QString &dir) { welcome.SetV12Directory(dir); }),
        checked("gbxCatalogs", [&catalogs] { return catalogs.CatalogsTicked(); },
                [&catalogs](bool on) { catalogs.SetCatalogsTicked(on); }),
        checked("gbxPrograms", [&components] { return components.ProgramsTicked(); },
                [&components](bool on) { components.SetProgramsTicked(on); }),
    };
}

void TInstallerSettings::Restore()
{
    // Both parts are read from this one snapshot of the file.
    const TIniSnapshot ini = TIniFile(FFileName).Snapshot();
    if (FComponentsActive)
        csMainRestore(ini);
    fsMainRestore(ini);
}

void TInstallerSettings::csMainRestore(const TIniSnapshot &Ini)
{
    // Each property is caught separately, so one failing setter skips only its own value.
    for (const TStoredProperty &property : StoredProperties()) {
        try {
            RestoreProperty(property, Ini);
        } catch (const std::exception &e) {
            // One value that cannot be applied costs only that value.
            qWarning("%s: %s", qPrintable(property.Key), e.what());
        }
    }
    // This is set even when some values failed, which allows Save to write the components.
    FComponentsRestored = true;
    // Called once after all the setters, rather than after each one.
    csMainRestoreState();
}

// An absent key, or a value that does not read as its kind, leaves the control as it is.
void TInstallerSettings::RestoreProperty(const TStoredProperty &Property, const TIniSnapshot &Ini)
{
    // The existence check separates an absent key from one stored empty.
    if (!Ini.ValueExists(ComponentsSection, Property.Key))
        return;
    const QString value = Ini.ReadString(ComponentsSection, Property.Key, QString());
    switch (Property.Kind) {
    case TKind::Checked:
        // Only "True" or "False" in any letter case is applied; any other text leaves the box as
        // it is.
        if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            Property.SetValue(true);
        else if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            Property.SetValue(false);
        break;
    case TKind::ItemIndex: // not a number counts as the first entry
        // A value that does not read as a number gives 0.
        Property.SetValue(Ini.ReadInteger(ComponentsSection, Property.Key, 0));
        break;
    case TKind::Text:
        // Text that fails to decode is skipped. Decoded text is trimmed before it is set.
        if (QString text; DecodeSettingsText(value, text))
            Property.SetValue(TrimText(text));
        break;
    }
}

void TInstallerSettings::csMainRestoreState()
{
    w.Bar().SelectStyle();
    w.RefreshSelection();
}

void TInstallerSettings::fsMainRestore(const TIniSnapshot &Ini)
{
    QRect place;
    // A missing or malformed NormalPos leaves the window's place and position mode unchanged.
    if (!ParseRect(Ini.ReadString(FormSection, QStringLiteral("NormalPos"), QString()), place))
        return;
    // The window keeps its own size limits; the place is checked at the size it takes.
    w.setGeometry(place);
    // The geometry is read back so the reachability test uses the size the window actually
    // accepted.
    w.setGeometry(OnScreen(w.geometry()));
    w.SetPosition(TFormPosition::poDesigned); // the stored place, not the screen's centre
}

void TInstallerSettings::Save()
{
    TIniFile ini(FFileName);
    // Until the components have been restored, their keys in the file are left as they are.
    if (FComponentsActive && FComponentsRestored)
        csMainSave(ini);
    fsMainSave(ini);
    // FSaved is set only after both sections have been written.
    FSaved = true;
}

void TInstallerSettings::csMainSave(TIniFile &Ini) const
{
    for (const TStoredProperty &property : StoredProperties()) {
        QString value;
        switch (property.Kind) {
        case TKind::Checked:
            // The words written here are the ones RestoreProperty accepts.
            value = property.Value().toBool() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case TKind::ItemIndex:
            value = QString::number(property.Value().toInt());
            break;
        case TKind::Text:
            value = EncodeSettingsText(property.Value().toString());
            break;
        }
        // Every property is written, which adds any key the file lacked.
        Ini.WriteString(ComponentsSection, property.Key, value);
    }
}

void TInstallerSettings::fsMainSave(TIniFile &Ini) const
{
    // A hidden application counts as minimised.
    const bool minimized = w.isMinimized() || QGuiApplication::applicationState() == Qt::ApplicationHidden;
    // Of the Form keys written here, fsMainRestore reads back only NormalPos.
    Ini.WriteInteger(FormSection, QStringLiteral("Flags"), 0);
    Ini.WriteInteger(FormSection, QStringLiteral("ShowCmd"), minimized ? kShowMinimized : kShowNormal);
    // normalGeometry is the window's size and place outside the minimised and maximised states,
    // written in the form ParseRect reads.
    Ini.WriteString(FormSection, QStringLiteral("NormalPos"), RectText(w.normalGeometry()));
    Ini.WriteInteger(FormSection, QStringLiteral("PixelsPerInch"), w.logicalDpiY());
    Ini.WriteInteger(FormSection, QStringLiteral("Color"), w.depth());
}

} // namespace zvo
