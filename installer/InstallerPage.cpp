/*
 * Gives each wizard page its TWizardPage value and its object name.
 */
#include "InstallerPage.h"

namespace zvo {

TInstallerPage::TInstallerPage(TWizardPage page, const QString &name, QWidget *parent)
    : QWidget(parent), FPage(page)
{
    setObjectName(name);
}

} // namespace zvo
