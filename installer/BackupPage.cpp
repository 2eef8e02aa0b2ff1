/*
 * Builds the wizard page that asks whether to back up an existing installation and where to. The
 * checkbox starts checked, and the folder field starts empty until Initialise fills in the
 * default. The getters and setters read and write the two controls directly.
 */
#include "BackupPage.h"

#include "DirectoryEdit.h"
#include "InstallerPages.h"
#include "OptionChecks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zvo {

using namespace InstallerPages;

TBackupPage::TBackupPage(QWidget *parent)
    : TInstallerPage(TWizardPage::Backup, QStringLiteral("tsBackup"), parent)
{
    QLabel *text = WrappedLabel(
        "If overwriting or adding to an existing v12 installation, it is recommended that a backup "
        "of the user databases and existing programs be made. The backup directory should not be "
        "under the existing v12 installation and, better yet, on a different physical drive.\r\r"
        "Do not check the box is this is a new installation. The installation will continue "
        "regardless, unless there is an error copying the files.",
        QStringLiteral("lblBackup"), this);
    FckbxBackup = CheckBox(QStringLiteral("Backup files"), QStringLiteral("ckbxBackup"), QString(), this);
    FckbxBackup->setChecked(true);
    FflxBackupDir = Field(QStringLiteral("flxBackupDir"), QStringLiteral("Backup Dir"), RootDirHint, this);
    // Cancel in the picker keeps what the field held.
    connect(FflxBackupDir, &TDirectoryEdit::ButtonClick, FflxBackupDir,
            [this] { TOptionChecks::SetDirectory(*FflxBackupDir); });

    auto *folder = new QHBoxLayout;
    folder->addWidget(FflxBackupDir->Label());
    folder->addWidget(FflxBackupDir, 1);
    // Giving this layout the page as its parent installs it as the page's layout. The folder row
    // gives the field all the spare width.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(text);
    column->addSpacing(8);
    column->addWidget(FckbxBackup);
    column->addLayout(folder);
    column->addStretch(1);
}

bool TBackupPage::Backup() const
{
    return FckbxBackup->isChecked();
}

void TBackupPage::SetBackup(bool backup)
{
    FckbxBackup->setChecked(backup);
}

QString TBackupPage::BackupDir() const
{
    return FflxBackupDir->text();
}

void TBackupPage::SetBackupDir(const QString &dir)
{
    FflxBackupDir->setText(dir);
}

void TBackupPage::Initialise()
{
    // The trailing backslash is kept as part of the default folder.
    SetBackupDir(QStringLiteral("C:\\ZVOV12_BACKUP\\"));
}

} // namespace zvo
