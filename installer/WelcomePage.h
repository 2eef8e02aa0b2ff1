#pragma once
// The wizard's first page: the welcome, the note on what an installation overwrites, the v12
// and v10 root folders, the temporary download folder, and the launcher's icons. Where the v12
// root folder holds an installation's record, a button offers to verify it; what the check
// does is the window's business, the page only reports the click.
#include "InstallerPage.h"

class QCheckBox;
class QPushButton;

namespace zvo {

class TDirectoryEdit;
class TVirtualImageList;

class TWelcomePage : public TInstallerPage {
    Q_OBJECT
public:
    // images: the window's list, for the button image.
    TWelcomePage(TVirtualImageList &images, QWidget *parent);

    QString V12Directory() const;
    // The v12 root folder as the run takes it: trimmed, with a trailing backslash.
    QString V12Root() const;
    void SetV12Directory(const QString &dir);
    QString V10Directory() const;
    void SetV10Directory(const QString &dir);
    QString TempDir() const;
    void SetTempDir(const QString &dir);
    bool DesktopIcon() const;
    bool StartMenuIcon() const;

    // The v12 root folder's default.
    void Initialise() override;

signals:
    void VerifyClicked();

protected:
    // An installation may have been made since the field last changed.
    void showEvent(QShowEvent *event) override;

private:
    void ShowVerifyButton();

    TDirectoryEdit *FflxV12Directory;
    TDirectoryEdit *FflxV10Directory;
    TDirectoryEdit *FflxTempDir;
    QCheckBox *FckbxDesktopIcon;
    QCheckBox *FckbxStartMenuIcon;
    QPushButton *FbtnVerify;
};

} // namespace zvo
