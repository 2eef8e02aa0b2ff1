#pragma once
// The wizard's page of star catalogs: the Catalogs group with a box and a folder for each
// catalog, Save boxes for the two that arrive as ZIP files, and the README button. A Save
// box is offered while its catalog is ticked and keeps its own tick when it is not.
#include "InstallerPage.h"

#include <array>

class QCheckBox;
class QGroupBox;

namespace zvo {

class TDirectoryEdit;

class TCatalogsPage : public TInstallerPage {
    Q_OBJECT
public:
    // The catalogs in the order the page lists them.
    enum class TCatalog { DVDISO, RIZOV3, CMC15, APASS, UCAC4, ATLAS };
    static constexpr int CatalogCount = 6;

    explicit TCatalogsPage(QWidget *parent);

    // The Catalogs group's own tick.
    bool CatalogsTicked() const;
    void SetCatalogsTicked(bool ticked);
    bool Ticked(TCatalog catalog) const;
    void SetTicked(TCatalog catalog, bool ticked);
    // The catalog's folder, exactly as typed.
    QString Folder(TCatalog catalog) const;
    void SetFolder(TCatalog catalog, const QString &dir);
    // Whether the catalog's ZIP files are to be kept; only UCAC4 and ATLAS2 have a Save box.
    bool SaveZIP(TCatalog catalog) const;

    // The catalogs ticked at start and the folders offered for them.
    void Initialise() override;

signals:
    // A catalog's box changed its tick, by a click or from code.
    void CatalogToggled(TCatalog catalog);
    void CatalogsToggled();

private:
    QCheckBox *SaveBox(TCatalog catalog) const;

    QGroupBox *FgbxCatalogs;
    std::array<QCheckBox *, CatalogCount> FBoxes{};
    std::array<TDirectoryEdit *, CatalogCount> FFields{};
    QCheckBox *FckbxSaveUCAC4;
    QCheckBox *FckbxSaveATLAS;
};

} // namespace zvo
