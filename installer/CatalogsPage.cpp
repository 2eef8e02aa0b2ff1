/*
 * Builds the wizard's Catalogs page: a tickable group holding a grid with one row per catalog, the
 * catalog's box in column 0 and its folder field in column 1, plus Save boxes and the README
 * button in column 2. Each catalog box's toggle enables or disables that catalog's Save box, if it
 * has one, and then emits CatalogToggled; the group's own toggle is passed on as CatalogsToggled.
 * The getters and setters index the box and field arrays by the TCatalog value, so the arrays'
 * order must stay the enum's order.
 */
#include "CatalogsPage.h"

#include "Appearance.h"
#include "DirectoryEdit.h"
#include "InstallerPages.h"
#include "OptionChecks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvo {

using namespace InstallerPages;

namespace {

// One catalog's texts. Name is joined to the "ckbx" and "flx" prefixes to make the object names,
// so "RIZOV3" gives "ckbxRIZOV3" and "flxRIZOV3".
struct TCatalogRow {
    QString Name; // without prefix
    QString Caption;
    QString BoxHint;
    QString FieldHint;
    QString Contents; // what the folder receives, for a screen reader
};

} // namespace

TCatalogsPage::TCatalogsPage(QWidget *parent)
    : TInstallerPage(TWizardPage::Catalogs, QStringLiteral("tsCatalogs"), parent)
{
    FgbxCatalogs = new QGroupBox(QStringLiteral(" Catalogs "), this);
    FgbxCatalogs->setObjectName(QStringLiteral("gbxCatalogs"));
    FgbxCatalogs->setCheckable(true);
    FgbxCatalogs->setChecked(true);

    // The UCAC4 box hint adds this note after a \r; the UCAC4 field hint writes out the same
    // wording inline, so a change to one leaves the other as it was.
    const QString ucac4Note = QStringLiteral(
        "IMPORTANT! The download time for this catalog is VERY long. Consider getting only the "
        "ATLAS2 catalog in addition to the \rRIZOV3, CMC-15, and APASS (DR() catalogs.");
    // In TCatalog's order.
    const TCatalogRow rows[CatalogCount] = {
        {"DVDISO", " v10 DVD ISO", "Check box to download v10 DVD ISO", "Download path for v10 DVD ISO image",
         "v10 DVD ISO image"},
        {"RIZOV3", " RIZOV3", "Check to download RIZOV3 catalog", "Destination path for RIZOV3 catalog",
         "RIZOV3 catalog"},
        {"CMC15", " CMC-15", "Check box to download CMC-15 catalog", "Destination path for CMC-15 catalog",
         "CMC-15 catalog"},
        {"APASS", " APASS (DR9)", "Check to download the APASS (DR9) catalog",
         "Destination path for APASS (DR9) catalog", "APASS (DR9) catalog"},
        {"UCAC4", " UCAC4",
         "Check to download the UCAC4 catalog. Unchecking the box disables and unchecks the Save box.\r"
             + ucac4Note,
         "Destination path for UCAC4 catalog\rIMPORTANT! The download time for this catalog is VERY long. "
         "\rConsider getting only the ATLAS2 catalog in addition to the \rRIZOV3, CMC-15, and APASS (DR() catalogs.",
         "UCAC4 catalog"},
        {"ATLAS", " ATLAS2",
         "Check to download the ATLAS2 catalog (ZVO version). Unchecking the box disables and unchecks the Save box.",
         "Download path for ATLAS2 (refcat2, ZVO version)", "ATLAS2 catalog"},
    };

    // Column 1 takes all spare width, so the folder fields widen with the page while the boxes
    // keep their size.
    auto *grid = new QGridLayout(FgbxCatalogs);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    // The grid row is the catalog's enum value, so TCatalog(at) in the second loop and the Save
    // boxes' rows address the same rows.
    for (int at = 0; at < CatalogCount; ++at) {
        const TCatalogRow &row = rows[at];
        FBoxes[at] = CheckBox(row.Caption, QStringLiteral("ckbx") + row.Name, row.BoxHint, FgbxCatalogs);
        FFields[at] = new TDirectoryEdit(QStringLiteral("flx") + row.Name, QString(), FgbxCatalogs);
        FFields[at]->setToolTip(HintText(row.FieldHint));
        // The field's own label is hidden because the box in column 0 names the row.
        FFields[at]->Label()->hide();
        // The box beside the field says what it is on screen; a screen reader needs it said.
        FFields[at]->SetFolderName(row.Contents + QStringLiteral(" folder"));
        grid->addWidget(FBoxes[at], at, 0);
        grid->addWidget(FFields[at], at, 1);
    }
    // Both read "Save": the spoken name says whose ZIP files.
    const auto saveBox = [this](const QString &name, const QString &catalog) {
        QCheckBox *box = CheckBox(QStringLiteral("Save"), name, "Check to save ZIP files", FgbxCatalogs);
        box->setAccessibleName(QStringLiteral("Save the %1 ZIP files").arg(catalog));
        // Save boxes start disabled; only a tick on their catalog's box enables them, through the
        // toggled handler below.
        box->setEnabled(false);
        return box;
    };
    FckbxSaveUCAC4 = saveBox(QStringLiteral("ckbxSaveUCAC4"), QStringLiteral("UCAC4"));
    FckbxSaveATLAS = saveBox(QStringLiteral("ckbxSaveATLAS"), QStringLiteral("ATLAS2"));
    // UCAC4 is row 4 and ATLAS row 5, so each Save box sits beside its own catalog.
    grid->addWidget(FckbxSaveUCAC4, int(TCatalog::UCAC4), 2);
    grid->addWidget(FckbxSaveATLAS, int(TCatalog::ATLAS), 2);

    auto *info = new QPushButton(QStringLiteral("README!"), FgbxCatalogs);
    info->setObjectName(QStringLiteral("btnCatalogsInfo"));
    info->setAutoDefault(false);
    connect(info, &QPushButton::clicked, [] { TAppearance::btnCatalogsClick(); });
    // Row 0 is the DVD ISO row, which has no Save box, so column 2 is free there for the README
    // button.
    grid->addWidget(info, 0, 2);

    for (int at = 0; at < CatalogCount; ++at) {
        const TCatalog catalog = TCatalog(at);
        QCheckBox *box = FBoxes[at];
        // Also when code changes the tick: the start values and restored settings count.
        connect(box, &QCheckBox::toggled, this, [this, catalog, box] {
            // SaveBox is null for the four catalogs without a Save box, so only the UCAC4 and
            // ATLAS rows change any enabled state. Unticking disables the Save box but keeps its
            // tick.
            if (QCheckBox *save = SaveBox(catalog))
                save->setEnabled(box->isChecked());
            emit CatalogToggled(catalog);
        });
        // Cancel in the picker empties the field.
        TDirectoryEdit *field = FFields[at];
        // The field is the connection's context, so the connection goes when the field is
        // destroyed.
        connect(field, &TDirectoryEdit::ButtonClick, field, [field] { TOptionChecks::CatalogSelect(*field); });
    }
    // The group's toggled(bool) feeds a signal with no arguments, so the new state is dropped;
    // listeners read CatalogsTicked.
    connect(FgbxCatalogs, &QGroupBox::toggled, this, &TCatalogsPage::CatalogsToggled);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->addWidget(FgbxCatalogs);
    column->addStretch(1);
}

bool TCatalogsPage::CatalogsTicked() const
{
    return FgbxCatalogs->isChecked();
}

void TCatalogsPage::SetCatalogsTicked(bool ticked)
{
    FgbxCatalogs->setChecked(ticked);
}

bool TCatalogsPage::Ticked(TCatalog catalog) const
{
    // std::array::at throws std::out_of_range for a value outside 0 to 5.
    return FBoxes.at(int(catalog))->isChecked();
}

void TCatalogsPage::SetTicked(TCatalog catalog, bool ticked)
{
    FBoxes.at(int(catalog))->setChecked(ticked);
}

QString TCatalogsPage::Folder(TCatalog catalog) const
{
    return FFields.at(int(catalog))->text();
}

void TCatalogsPage::SetFolder(TCatalog catalog, const QString &dir)
{
    FFields.at(int(catalog))->setText(dir);
}

bool TCatalogsPage::SaveZIP(TCatalog catalog) const
{
    const QCheckBox *save = SaveBox(catalog);
    // False for catalogs without a Save box. A disabled Save box still reports its tick, so UCAC4
    // with an unticked catalog box can still answer true.
    return save && save->isChecked();
}

QCheckBox *TCatalogsPage::SaveBox(TCatalog catalog) const
{
    switch (catalog) {
    case TCatalog::UCAC4:
        return FckbxSaveUCAC4;
    case TCatalog::ATLAS:
        return FckbxSaveATLAS;
    default:
        return nullptr;
    }
}

// RIZOV3, ATLAS2 and APASS are ticked; CMC-15 and UCAC4 get folders but stay as they are; the DVD
// ISO row is left alone. A tick that changes a box fires its toggled handler, so ticking ATLAS2
// here enables its Save box and emits CatalogToggled.
void TCatalogsPage::Initialise()
{
    SetTicked(TCatalog::RIZOV3, true);
    SetFolder(TCatalog::RIZOV3, QStringLiteral("C:\\RIZOV3\\"));
    SetTicked(TCatalog::ATLAS, true);
    SetFolder(TCatalog::ATLAS, QStringLiteral("C:\\ZVOATLAS2\\"));
    SetTicked(TCatalog::APASS, true);
    SetFolder(TCatalog::APASS, QStringLiteral("C:\\APASS\\"));
    SetFolder(TCatalog::CMC15, QStringLiteral("C:\\CMC15\\"));
    SetFolder(TCatalog::UCAC4, QStringLiteral("C:\\UCAC4\\"));
}

} // namespace zvo
