/*
 * Builds the delivery page: a single wrapped explanation of how downloads reach their folders, set
 * at the top with margins.
 */
#include "DeliveryPage.h"

#include "InstallerPages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zvo {

TDeliveryPage::TDeliveryPage(QWidget *parent)
    : TInstallerPage(TWizardPage::Delivery, QStringLiteral("tsDelivery"), parent)
{
    // WrappedLabel turns each "\r" into a line break, so "\r\r" leaves a blank line between
    // paragraphs.
    QLabel *text = InstallerPages::WrappedLabel(
        "The requested files are downloaded over the Internet to a temporary directory. They are "
        "copied to the final directory or, if a ZIP file, extracted to the final directory. This "
        "includes the ATLAS and UCAC4 catalogs.\r\rThe ZVOSC, CMC15, and PASS catalogs are 2-3 "
        "file downloads that go directly to the specified directory. Those files are not Zipped."
        "\r\rThe star catalogs are the same in v12 as in v10. If you installed them with v10 or "
        "have the ISO images, then there's no need to download them again.\r\rN.B. You are "
        "responsible for any and all Internet connection and data fees.",
        QStringLiteral("lblDelivery"), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(text);
    // The stretch keeps the text at the top when the page is taller than the text.
    column->addStretch(1);
}

} // namespace zvo
