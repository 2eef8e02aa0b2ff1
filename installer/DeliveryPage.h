#pragma once
// The wizard's page on how the files arrive: downloaded to the temporary folder, copied or
// extracted to their places, and who pays for the connection. It holds no choices.
#include "InstallerPage.h"

namespace zvo {

class TDeliveryPage : public TInstallerPage {
    Q_OBJECT
public:
    explicit TDeliveryPage(QWidget *parent);
};

} // namespace zvo
