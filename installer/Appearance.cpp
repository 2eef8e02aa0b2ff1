/*
 * Static entry points for how the installer looks. Styles are applied and listed through
 * TVisualStyles, and choices are handed to TStyleSelector. The help buttons go to THelpDialogs.
 * The balloon hints object is a child of the instance, so it lives as long as the instance does.
 */
#include "Appearance.h"

#include "HelpDialogs.h"
#include "Helpers.h"
#include "StyleSelector.h"
#include "VisualStyles.h"

#include <QComboBox>

namespace zvo {

const QString TAppearance::StartStyleName = QStringLiteral("Diamond");
const QString TAppearance::StyleListHint = QStringLiteral("Select a style (skin) for the program");

TAppearance::TAppearance(QObject *parent) : QObject(parent), FbhHints(new TBalloonHints(this)) {}

bool TAppearance::ApplyStartStyle()
{
    // The error dialog is shown only on failure. The caller learns the outcome from the return
    // value.
    if (TVisualStyles::TrySetStyle(StartStyleName))
        return true;
    ShowErrorDlg(QStringLiteral("Style '") + StartStyleName + QStringLiteral("' not found."));
    return false;
}

void TAppearance::FillStyleList(QComboBox &cmbxVclStyles)
{
    cmbxVclStyles.setEditable(false);
    cmbxVclStyles.setToolTip(StyleListHint);
    cmbxVclStyles.clear();
    cmbxVclStyles.addItems(TVisualStyles::StyleNames());
    cmbxVclStyles.setCurrentIndex(0);
}

void TAppearance::cmbxVclStylesSelect(QComboBox &cmbxVclStyles)
{
    TStyleSelector::Select(cmbxVclStyles);
}

void TAppearance::btnTmpDLInfoClick()
{
    THelpDialogs::btnTmpDLInfoClick();
}

void TAppearance::btnCatalogsClick()
{
    THelpDialogs::btnCatalogsClick();
}

} // namespace zvo
