// The pages of choices: the program groups with the component tree, and the star catalogs.
// Their behaviour is in TSelectionControls; here they get their controls and layout.
#include "InstallerPages.h"

#include "Appearance.h"
#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "InstallerWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvo::InstallerPages {

namespace {

// Each row binds one of the window's pointer members by reference, so the loop below stores every
// box and field it creates straight into w. Name also builds the object names, "ckbx" or "flx"
// followed by it.
struct TCatalogRow {
    QCheckBox *&Box;
    TDirectoryEdit *&Field;
    QString Name;     // without prefix
    QString Caption;
    QString BoxHint;
    QString FieldHint;
};

} // namespace

QWidget *BuildComponentsPage(TfrmZVOV12Installer &w)
{
    auto *page = new QWidget(&w);
    page->setObjectName(QStringLiteral("tsComponents"));

    // A checkable group box disables its children while unchecked; it starts checked.
    w.gbxPrograms = new QGroupBox(QStringLiteral("  Programs "), page);
    w.gbxPrograms->setObjectName(QStringLiteral("gbxPrograms"));
    w.gbxPrograms->setCheckable(true);
    w.gbxPrograms->setChecked(true);
    w.gbxPrograms->setToolTip(HintText("Check to select one or more program groups \rfor installation."));
    w.ckbxPgmSarvel = CheckBox(QStringLiteral(" V12 ZVO Sarvel/Kelmor"), QStringLiteral("ckbxPgmSarvel"),
                               QString(), w.gbxPrograms);
    // Only the Sarvel/Kelmor group starts ticked; the other two are created disabled and cannot be
    // chosen.
    w.ckbxPgmSarvel->setChecked(true);
    w.ckbxPgmFendral = CheckBox(QStringLiteral(" V12 ZVO Fendral"), QStringLiteral("ckbxPgmFendral"),
                                "Check to install elements of the ZVO Fendral program group (not available)",
                                w.gbxPrograms);
    w.ckbxPgmFendral->setEnabled(false);
    w.ckbxPgmScripter = CheckBox(QStringLiteral(" V12 ZVO PellanScripter"), QStringLiteral("ckbxPgmScripter"),
                                 "Check to install the PellanScripter program group. (not available)",
                                 w.gbxPrograms);
    w.ckbxPgmScripter->setEnabled(false);
    auto *programs = new QVBoxLayout(w.gbxPrograms);
    programs->addWidget(w.ckbxPgmSarvel);
    programs->addWidget(w.ckbxPgmFendral);
    programs->addWidget(w.ckbxPgmScripter);

    w.lblNewInstall = new QLabel(HintText("New Installation: \rEnabled options MUST be checked "), page);
    w.lblNewInstall->setObjectName(QStringLiteral("lblNewInstall"));
    w.lblNewInstall->setWordWrap(true);

    w.cktvComponents = new TComponentTreeView(page);
    w.cktvComponents->setToolTip(HintText("Check the items to be installed.\rThe AsteroidLC and VarStar examples "
                                          "(24KB - 146MB ZIP files)are used for tutorials. "));

    // The program group and the note sit in a left column, pushed to the top by the stretch, while
    // stretch factor 1 gives the component tree all the remaining width.
    auto *left = new QVBoxLayout;
    left->addWidget(w.gbxPrograms);
    left->addWidget(w.lblNewInstall);
    left->addStretch(1);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(8, 6, 8, 6);
    row->addLayout(left);
    row->addWidget(w.cktvComponents, 1);
    return page;
}

QWidget *BuildCatalogsPage(TfrmZVOV12Installer &w)
{
    auto *page = new QWidget(&w);
    page->setObjectName(QStringLiteral("tsCatalogs"));
    w.gbxCatalogs = new QGroupBox(QStringLiteral(" Catalogs "), page);
    w.gbxCatalogs->setObjectName(QStringLiteral("gbxCatalogs"));
    // Like the programs group, unchecking it disables every box and field inside.
    w.gbxCatalogs->setCheckable(true);
    w.gbxCatalogs->setChecked(true);

    // Shared by the UCAC4 box's hint; the UCAC4 field's hint carries its own copy of the same
    // advice.
    const QString ucac4Note = QStringLiteral(
        "IMPORTANT! The download time for this catalog is VERY long. Consider getting only the "
        "ATLAS2 catalog in addition to the \rRIZOV3, CMC-15, and APASS (DR() catalogs.");
    // The order of these rows is the grid's row order, DVDISO in row 0 through ATLAS in row 5. The
    // Save boxes below are placed by number in rows 4 and 5, so reordering or inserting a row
    // would put them beside the wrong catalog.
    const TCatalogRow rows[] = {
        {w.ckbxDVDISO, w.flxDVDISO, "DVDISO", " v10 DVD ISO", "Check box to download v10 DVD ISO",
         "Download path for v10 DVD ISO image"},
        {w.ckbxRIZOV3, w.flxRIZOV3, "RIZOV3", " RIZOV3", "Check to download RIZOV3 catalog",
         "Destination path for RIZOV3 catalog"},
        {w.ckbxCMC15, w.flxCMC15, "CMC15", " CMC-15", "Check box to download CMC-15 catalog",
         "Destination path for CMC-15 catalog"},
        {w.ckbxAPASS, w.flxAPASS, "APASS", " APASS (DR9)", "Check to download the APASS (DR9) catalog",
         "Destination path for APASS (DR9) catalog"},
        {w.ckbxUCAC4, w.flxUCAC4, "UCAC4", " UCAC4",
         "Check to download the UCAC4 catalog. Unchecking the box disables and unchecks the Save box.\r"
             + ucac4Note,
         "Destination path for UCAC4 catalog\rIMPORTANT! The download time for this catalog is VERY long. "
         "\rConsider getting only the ATLAS2 catalog in addition to the \rRIZOV3, CMC-15, and APASS (DR() catalogs."},
        {w.ckbxATLAS, w.flxATLAS, "ATLAS", " ATLAS2",
         "Check to download the ATLAS2 catalog (ZVO version). Unchecking the box disables and unchecks the Save box.",
         "Download path for ATLAS2 (refcat2, ZVO version)"},
    };

    auto *grid = new QGridLayout(w.gbxCatalogs);
    grid->setVerticalSpacing(3);
    // Only the path column stretches, so the check boxes and the Save column keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    int at = 0;
    for (const TCatalogRow &row : rows) {
        row.Box = CheckBox(row.Caption, QStringLiteral("ckbx") + row.Name, row.BoxHint, w.gbxCatalogs);
        row.Field = new TDirectoryEdit(QStringLiteral("flx") + row.Name, QString(), w.gbxCatalogs);
        row.Field->setToolTip(HintText(row.FieldHint));
        // The check box beside it already names the catalog, so the field's own label is hidden.
        row.Field->Label()->hide();
        grid->addWidget(row.Box, at, 0);
        grid->addWidget(row.Field, at, 1);
        ++at;
    }
    // Both Save boxes share one caption and hint and start disabled.
    const auto saveBox = [&w](const QString &name) {
        QCheckBox *box = CheckBox(QStringLiteral("Save"), name, "Check to save ZIP files", w.gbxCatalogs);
        box->setEnabled(false);
        return box;
    };
    w.ckbxSaveUCAC4 = saveBox(QStringLiteral("ckbxSaveUCAC4"));
    w.ckbxSaveATLAS = saveBox(QStringLiteral("ckbxSaveATLAS"));
    grid->addWidget(w.ckbxSaveUCAC4, 4, 2);
    grid->addWidget(w.ckbxSaveATLAS, 5, 2);

    w.btnCatalogsInfo = new QPushButton(QStringLiteral("README!"), w.gbxCatalogs);
    w.btnCatalogsInfo->setObjectName(QStringLiteral("btnCatalogsInfo"));
    // Not auto-default, so gaining focus does not make it the default button.
    w.btnCatalogsInfo->setAutoDefault(false);
    // No receiver object is given, so the connection lasts as long as the button.
    QObject::connect(w.btnCatalogsInfo, &QPushButton::clicked, [] { TAppearance::btnCatalogsClick(); });
    // Row 0 of the third column is free because only UCAC4 and ATLAS have Save boxes.
    grid->addWidget(w.btnCatalogsInfo, 0, 2);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(8, 6, 8, 6);
    column->addWidget(w.gbxCatalogs);
    // The stretch keeps the catalog group at the top of the page.
    column->addStretch(1);
    return page;
}

} // namespace zvo::InstallerPages
