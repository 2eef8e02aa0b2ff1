#pragma once
// The wizard's backup page: whether the user databases and programs of an existing v12
// installation are copied away first, and where to.
#include "InstallerPage.h"

class QCheckBox;

namespace zvo {

class TDirectoryEdit;

class TBackupPage : public TInstallerPage {
    Q_OBJECT
public:
    explicit TBackupPage(QWidget *parent);

    bool Backup() const;
    void SetBackup(bool backup);
    QString BackupDir() const;
    void SetBackupDir(const QString &dir);

    // The backup folder's default.
    void Initialise() override;

private:
    QCheckBox *FckbxBackup;
    TDirectoryEdit *FflxBackupDir;
};

} // namespace zvo
