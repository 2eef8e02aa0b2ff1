#include "InstallerSettings.h"

#include "Appearance.h"
#include "CodePage.h"
#include "DirectoryEdit.h"
#include "IniFile.h"
#include "InstallerWindow.h"
#include "WinPath.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

#include <exception>
#include <utility>

namespace zvo {

const QString TInstallerSettings::ComponentsSection = QStringLiteral("Components");
const QString TInstallerSettings::FormSection = QStringLiteral("Form");
const QString TInstallerSettings::Utf7Prefix = QStringLiteral("UTF7-coded:");

namespace {

// Window states as the placement's ShowCmd counts them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;

// How much of the window's top must show on some screen for the user to grab it.
constexpr int kGripHeight = 30;
constexpr int kGripWidth = 100;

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
    if (Reachable(window) || !QGuiApplication::primaryScreen())
        return window;
    QRect moved = window;
    moved.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return moved;
}

// "left,top,right,bottom" with right and bottom outside the window, as the file has them.
bool ParseRect(const QString &text, QRect &rect)
{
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
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

QString RectText(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

bool Checked(QWidget *control)
{
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return group->isChecked();
    return qobject_cast<QAbstractButton *>(control)->isChecked();
}

void SetChecked(QWidget *control, bool value)
{
    if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setChecked(value);
    else
        qobject_cast<QAbstractButton *>(control)->setChecked(value);
}

} // namespace

TInstallerSettings::TInstallerSettings(TfrmZVOV12Installer &window, QString ifsMain)
    : w(window), FFileName(std::move(ifsMain))
{
}

QList<TInstallerSettings::TStoredProperty> TInstallerSettings::StoredProperties() const
{
    const auto checked = [](QWidget *c) { return TStoredProperty{c->objectName() + ".Checked", c, TKind::Checked}; };
    const auto text = [](QWidget *c) { return TStoredProperty{c->objectName() + ".Text", c, TKind::Text}; };
    return {checked(w.ckbxAPASS), checked(w.ckbxATLAS), checked(w.ckbxBackup), checked(w.ckbxCMC15),
            checked(w.ckbxDVDISO), checked(w.ckbxRIZOV3), checked(w.ckbxPgmSarvel), checked(w.ckbxPgmFendral),
            checked(w.ckbxPgmScripter), checked(w.ckbxUCAC4),
            {w.cmbxVclStyles->objectName() + ".ItemIndex", w.cmbxVclStyles, TKind::ItemIndex},
            text(w.flxAPASS), text(w.flxATLAS), text(w.flxBackupDir), text(w.flxCMC15), text(w.flxDVDISO),
            text(w.flxRIZOV3), text(w.flxTempDir), text(w.flxUCAC4), text(w.flxV10Directory),
            text(w.flxV12Directory), checked(w.gbxCatalogs), checked(w.gbxPrograms)};
}

QString TInstallerSettings::EncodeText(const QString &Text)
{
    const QString text = TrimText(Text);
    // A text that only looks coded is coded too, so that it reads back as itself.
    if (AnsiToString(StringToAnsi(text)) == text && !text.startsWith(Utf7Prefix))
        return text;
    return Utf7Prefix + QString::fromLatin1(StringToUtf7(text));
}

bool TInstallerSettings::DecodeText(const QString &Stored, QString &Text)
{
    if (!Stored.startsWith(Utf7Prefix)) {
        Text = Stored;
        return true;
    }
    const QString coded = Stored.mid(Utf7Prefix.size());
    for (const QChar c : coded)
        if (c.unicode() > 0x7E || c.unicode() < 0x20) // UTF-7 is printable ASCII
            return false;
    // What does not decode comes back with replacement characters.
    const QString text = Utf7ToString(coded.toLatin1());
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    Text = text;
    return true;
}

void TInstallerSettings::Restore()
{
    const TIniSnapshot ini = TIniFile(FFileName).Snapshot();
    if (FComponentsActive)
        csMainRestore(ini);
    fsMainRestore(ini);
}

void TInstallerSettings::csMainRestore(const TIniSnapshot &Ini)
{
    for (const TStoredProperty &property : StoredProperties()) {
        try {
            RestoreProperty(property, Ini);
        } catch (const std::exception &e) {
            // One value that cannot be applied costs only that value.
            qWarning("%s: %s", qPrintable(property.Key), e.what());
        }
    }
    FComponentsRestored = true;
    csMainRestoreState();
}

// An absent key, or a value that does not read as its kind, leaves the control as it is.
void TInstallerSettings::RestoreProperty(const TStoredProperty &Property, const TIniSnapshot &Ini)
{
    if (!Ini.ValueExists(ComponentsSection, Property.Key))
        return;
    const QString value = Ini.ReadString(ComponentsSection, Property.Key, QString());
    switch (Property.Kind) {
    case TKind::Checked:
        if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            SetChecked(Property.Control, true);
        else if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            SetChecked(Property.Control, false);
        break;
    case TKind::ItemIndex: // not a number counts as the first entry
        qobject_cast<QComboBox *>(Property.Control)->setCurrentIndex(Ini.ReadInteger(ComponentsSection, Property.Key, 0));
        break;
    case TKind::Text:
        if (QString text; DecodeText(value, text))
            qobject_cast<TDirectoryEdit *>(Property.Control)->setText(TrimText(text));
        break;
    }
}

void TInstallerSettings::csMainRestoreState()
{
    TAppearance::cmbxVclStylesSelect(*w.cmbxVclStyles);
    w.RefreshSelection();
}

void TInstallerSettings::fsMainRestore(const TIniSnapshot &Ini)
{
    QRect place;
    if (!ParseRect(Ini.ReadString(FormSection, QStringLiteral("NormalPos"), QString()), place))
        return;
    // The window keeps its own size limits; the place is checked at the size it takes.
    w.setGeometry(place);
    w.setGeometry(OnScreen(w.geometry()));
    w.SetPosition(TFormPosition::poDesigned); // the stored place, not the screen's centre
}

void TInstallerSettings::Save()
{
    TIniFile ini(FFileName);
    if (FComponentsActive && FComponentsRestored)
        csMainSave(ini);
    fsMainSave(ini);
    FSaved = true;
}

void TInstallerSettings::csMainSave(TIniFile &Ini) const
{
    for (const TStoredProperty &property : StoredProperties()) {
        QString value;
        switch (property.Kind) {
        case TKind::Checked:
            value = Checked(property.Control) ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case TKind::ItemIndex:
            value = QString::number(qobject_cast<QComboBox *>(property.Control)->currentIndex());
            break;
        case TKind::Text:
            value = EncodeText(qobject_cast<TDirectoryEdit *>(property.Control)->text());
            break;
        }
        Ini.WriteString(ComponentsSection, property.Key, value);
    }
}

void TInstallerSettings::fsMainSave(TIniFile &Ini) const
{
    const bool minimized = w.isMinimized() || QGuiApplication::applicationState() == Qt::ApplicationHidden;
    Ini.WriteInteger(FormSection, QStringLiteral("Flags"), 0);
    Ini.WriteInteger(FormSection, QStringLiteral("ShowCmd"), minimized ? kShowMinimized : kShowNormal);
    Ini.WriteString(FormSection, QStringLiteral("NormalPos"), RectText(w.normalGeometry()));
    Ini.WriteInteger(FormSection, QStringLiteral("PixelsPerInch"), w.logicalDpiY());
    Ini.WriteInteger(FormSection, QStringLiteral("Color"), w.depth());
}

} // namespace zvo
