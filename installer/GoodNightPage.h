#pragma once
// The wizard's last page, after a successful run: the MPCORB update the programs need first,
// the box that starts it when the window closes, and the links to support and the videos.
#include "InstallerPage.h"

class QCheckBox;

namespace zvo {

class TGoodNightPage : public TInstallerPage {
    Q_OBJECT
public:
    explicit TGoodNightPage(QWidget *parent);

    // The MPCORB update is to start when the window closes.
    bool RunMPCORB() const;

private:
    QCheckBox *FckbxRunMPCORB;
};

} // namespace zvo
