#pragma once
// A page of the installer's wizard: a named widget in the window's page stack that owns its
// controls, with the hooks the window and the wizard call on every page.
#include "WizardPage.h"

#include <QWidget>

namespace zvo {

class TInstallerPage : public QWidget {
    Q_OBJECT
public:
    TInstallerPage(TWizardPage page, const QString &name, QWidget *parent);

    TWizardPage Page() const { return FPage; }

    // The start values, set once the install list is in. Nothing by default.
    virtual void Initialise() {}
    // Whether the wizard may go on from this page; a page that refuses has said why.
    virtual bool Validate() { return true; }

private:
    TWizardPage FPage;
};

} // namespace zvo
