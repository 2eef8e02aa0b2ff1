/*
 * Builds the wizard's first page: the welcome text, the overwrite note, three folder fields with
 * their labels, the two icon boxes and the Verify button, laid out in one column. The accessors
 * read and set the fields and boxes directly. The Verify button is shown only while V12Root is
 * non-empty and TInstallManifest::ExistsFor finds a record there. ShowVerifyButton checks this
 * again on every edit of the v12 field and on every show of the page. Its click is passed on
 * unchanged as VerifyClicked.
 */
#include "WelcomePage.h"

#include "Appearance.h"
#include "DirectoryEdit.h"
#include "ImageList.h"
#include "InstallManifest.h"
#include "InstallerPages.h"
#include "OptionChecks.h"
#include "WinPath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvo {

using namespace InstallerPages;

namespace {

// Hidden until the v12 root folder holds an installation's record.
QPushButton *VerifyButton(QWidget *parent)
{
    // Starts hidden; ShowVerifyButton alone decides when it appears.
    auto *button = new QPushButton(QStringLiteral("Verify installation"), parent);
    button->setObjectName(QStringLiteral("btnVerify"));
    button->setToolTip(HintText("Check the files installed in the v12 root folder \ragainst the record "
                                "the installation made."));
    // Its room is kept while it is hidden, so its row does not shift as the folder is typed.
    QSizePolicy keepRoom = button->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    button->setSizePolicy(keepRoom);
    button->hide();
    return button;
}

} // namespace

TWelcomePage::TWelcomePage(TVirtualImageList &images, QWidget *parent)
    : TInstallerPage(TWizardPage::Welcome, QStringLiteral("tsWelcome"), parent)
{
    auto *intro = new QLabel(QStringLiteral("Welcome to the ZVO Software v12 Installer!"), this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    QFont introFont = intro->font();
    introFont.setPointSize(18);
    introFont.setBold(true);
    intro->setFont(introFont);
    // Where Segoe UI is missing the fallback font runs wider: wrap rather than clip.
    intro->setWordWrap(true);

    auto *warning = LinkImage(QStringLiteral("Warning_48px"), QStringLiteral("imgWarning"), this);
    QLabel *newOnly = WrappedLabel(
        "This is for new installations or to add to an existing one. Existing files, save star "
        "catalogs, are overwritten if selected. The core databases (photometry,  aavso, double "
        "stars, astrometry, user stars) are replaced ONLY if newer than the existing database's.",
        QStringLiteral("lblNewOnly"), this);
    QFont italic = newOnly->font();
    italic.setItalic(true);
    newOnly->setFont(italic);

    FflxV12Directory = Field(QStringLiteral("flxV12Directory"), QStringLiteral("ZVO v12 Root Dir"), RootDirHint, this);
    FflxV10Directory = Field(QStringLiteral("flxV10Directory"), QStringLiteral("ZVO v10 Root Dir"),
                             "Needed to install the v10 to v12 Export program. Leave blank if v10 not installed.",
                             this);
    FflxTempDir = Field(QStringLiteral("flxTempDir"), QStringLiteral("Temporary D/L Dir"),
                        "Directory where TEMPORARY files will be saved. \rClick button for more information.",
                        this);
    auto *tmpDLInfo = new QToolButton(this);
    tmpDLInfo->setObjectName(QStringLiteral("btnTmpDLInfo"));
    tmpDLInfo->setToolTip(QStringLiteral("CLICK ME!"));
    // The button shows only an image.
    tmpDLInfo->setAccessibleName(QStringLiteral("About the ") + FflxTempDir->Label()->text());
    images.SetButtonImage(tmpDLInfo, QStringLiteral("Literature_48px"));
    connect(tmpDLInfo, &QToolButton::clicked, [] { TAppearance::btnTmpDLInfoClick(); });

    FckbxDesktopIcon = CheckBox(QStringLiteral("ZVO Sarvel Launcher:    Desktop Icon"),
                                QStringLiteral("ckbxDesktopIcon"),
                                "Check to create a desktop icon \rfor the ZVO Sarvel Launcher", this);
    FckbxStartMenuIcon = CheckBox(QStringLiteral("Start Menu Item"), QStringLiteral("ckbxStartMenuIcon"),
                                  "Check to put the ZVO Sarvel Launcher\ron the Start menu.", this);
    FbtnVerify = VerifyButton(this);

    // Signal to signal: the page passes the click on and does nothing with it itself.
    connect(FbtnVerify, &QPushButton::clicked, this, &TWelcomePage::VerifyClicked);
    // Every keystroke checks the folder again, so the button appears as soon as the typed path
    // reaches a folder with a record.
    connect(FflxV12Directory, &QLineEdit::textChanged, this, [this] { ShowVerifyButton(); });

    // Cancel in the picker keeps what the field held.
    for (TDirectoryEdit *field : {FflxV12Directory, FflxV10Directory, FflxTempDir})
        connect(field, &TDirectoryEdit::ButtonClick, field, [field] { TOptionChecks::SetDirectory(*field); });

    auto *note = new QHBoxLayout;
    note->addWidget(warning, 0, Qt::AlignTop);
    note->addWidget(newOnly, 1);
    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    int row = 0;
    // Rows 0, 1 and 2 hold the v12, v10 and temporary fields in that order, each label in column 0
    // and its field in column 1.
    for (TDirectoryEdit *field : {FflxV12Directory, FflxV10Directory, FflxTempDir}) {
        fields->addWidget(field->Label(), row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }
    // Row 2 is the temporary folder's row from the loop above, so the info button sits beside that
    // field; reordering the list would move it.
    fields->addWidget(tmpDLInfo, 2, 2);
    auto *icons = new QHBoxLayout;
    icons->addWidget(FckbxDesktopIcon);
    icons->addSpacing(16);
    icons->addWidget(FckbxStartMenuIcon);
    // The stretch pushes the Verify button to the right end of the row.
    icons->addStretch(1);
    icons->addWidget(FbtnVerify);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(6);
    column->addWidget(intro);
    column->addLayout(note);
    column->addLayout(fields);
    column->addLayout(icons);
    // Keeps the content at the top when the page is taller than it needs.
    column->addStretch(1);
}

QString TWelcomePage::V12Directory() const
{
    return FflxV12Directory->text();
}

QString TWelcomePage::V12Root() const
{
    // Trimmed, then given a trailing backslash, so "C:\ZVOV12" becomes "C:\ZVOV12\"; a blank field
    // stays empty rather than becoming a lone backslash.
    const QString dir = TrimText(V12Directory());
    return dir.isEmpty() ? dir : IncludeTrailingBackslash(dir);
}

void TWelcomePage::SetV12Directory(const QString &dir)
{
    FflxV12Directory->setText(dir);
}

QString TWelcomePage::V10Directory() const
{
    return FflxV10Directory->text();
}

void TWelcomePage::SetV10Directory(const QString &dir)
{
    FflxV10Directory->setText(dir);
}

QString TWelcomePage::TempDir() const
{
    return FflxTempDir->text();
}

void TWelcomePage::SetTempDir(const QString &dir)
{
    FflxTempDir->setText(dir);
}

bool TWelcomePage::DesktopIcon() const
{
    return FckbxDesktopIcon->isChecked();
}

bool TWelcomePage::StartMenuIcon() const
{
    return FckbxStartMenuIcon->isChecked();
}

void TWelcomePage::Initialise()
{
    // setText emits textChanged, so the Verify button is checked again for the default folder.
    SetV12Directory(QStringLiteral("C:\\ZVOV12\\"));
}

void TWelcomePage::showEvent(QShowEvent *event)
{
    // Checked before the page appears, so a button for a stale folder is never painted.
    ShowVerifyButton();
    TInstallerPage::showEvent(event);
}

void TWelcomePage::ShowVerifyButton()
{
    const QString root = V12Root();
    // An empty root is tested first, so ExistsFor is never asked about an empty path, as in
    // TVerifyInstallation::Verify.
    FbtnVerify->setVisible(!root.isEmpty() && TInstallManifest::ExistsFor(root));
}

} // namespace zvo
