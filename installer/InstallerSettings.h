#pragma once
// The installer's settings file beside the program: the user's folders and main choices
// (section "Components", the component keeper csMain) and the window's place (section
// "Form", the window keeper fsMain). The file also holds the download client's "Server"
// section; every write here changes only its own lines, so that section stays as it is.
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace zvo {

class TIniFile;
class TIniSnapshot;
class TfrmZVOV12Installer;

class TInstallerSettings {
public:
    static const QString ComponentsSection; // "Components"
    static const QString FormSection;       // "Form"

    // ifsMain: the file, a Windows path.
    TInstallerSettings(TfrmZVOV12Installer &w, QString ifsMain);

    const QString &ifsMain() const { return FFileName; }

    // csMain on or off: off, the component values are neither restored nor saved.
    void SetComponentsActive(bool Active) { FComponentsActive = Active; }
    bool ComponentsActive() const { return FComponentsActive; }

    // After the window's creation: the component values (when csMain is on), then the
    // window's place.
    void Restore();
    // At an allowed close, and at destruction when nothing was saved yet. Raises
    // EIniFileException when the file cannot be written.
    void Save();
    bool Saved() const { return FSaved; }


private:
    enum class TKind { Checked, ItemIndex, Text };
    // A choice kept in the file under its control's name and kind ("ckbxBackup.Checked"), read
    // and set through the page that holds it: a bool, an int or a QString by kind.
    struct TStoredProperty {
        QString Key;
        TKind Kind;
        std::function<QVariant()> Value;
        std::function<void(const QVariant &)> SetValue;
    };

    QList<TStoredProperty> StoredProperties() const;
    void csMainRestore(const TIniSnapshot &Ini);
    void RestoreProperty(const TStoredProperty &Property, const TIniSnapshot &Ini);
    void csMainRestoreState();
    void csMainSave(TIniFile &Ini) const;
    void fsMainRestore(const TIniSnapshot &Ini);
    void fsMainSave(TIniFile &Ini) const;

    TfrmZVOV12Installer &w;
    QString FFileName;
    bool FComponentsActive = true;
    bool FComponentsRestored = false;
    bool FSaved = false;
};

} // namespace zvo
