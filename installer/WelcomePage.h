#pragma once
// The wizard's first page: the welcome, the note on what an installation overwrites, the v12
// and v10 root folders, the temporary download folder, and the launcher's icons.
#include "InstallerPage.h"

class QCheckBox;

namespace zvo {

class TDirectoryEdit;
class TVirtualImageList;

class TWelcomePage : public TInstallerPage {
    Q_OBJECT
public:
    // images: the window's list, for the button image.
    TWelcomePage(TVirtualImageList &images, QWidget *parent);

    QString V12Directory() const;
    void SetV12Directory(const QString &dir);
    QString V10Directory() const;
    void SetV10Directory(const QString &dir);
    QString TempDir() const;
    void SetTempDir(const QString &dir);
    bool DesktopIcon() const;
    bool StartMenuIcon() const;

    // The v12 root folder's default.
    void Initialise() override;

private:
    TDirectoryEdit *FflxV12Directory;
    TDirectoryEdit *FflxV10Directory;
    TDirectoryEdit *FflxTempDir;
    QCheckBox *FckbxDesktopIcon;
    QCheckBox *FckbxStartMenuIcon;
};

} // namespace zvo
