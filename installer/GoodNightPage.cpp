/*
 * Builds the closing page: the wrapped MPCORB reminder, the box that RunMPCORB reads, and a bottom
 * row of support and video links. Each link is opened through the shell. The video image also
 * opens its address on a click, through an event filter attached to the label.
 */
#include "GoodNightPage.h"

#include "DirectoryEdit.h"
#include "InstallerPages.h"
#include "ShellOpen.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace zvo {

using namespace InstallerPages;

namespace {

// A link label that opens its address through the shell.
QLabel *Link(const QString &caption, const QString &name, const QString &url, QWidget *parent)
{
    // The address goes in the href, so linkActivated hands exactly that address to ShellOpenUrl.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, caption), parent);
    link->setObjectName(name);
    // Both flags let the link be followed with the mouse and from the keyboard.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(14);
    font.setBold(true);
    link->setFont(font);
    QObject::connect(link, &QLabel::linkActivated, [](const QString &target) { ShellOpenUrl(target); });
    return link;
}

// A label that opens a web address when clicked, like its link beside it.
class TClickableImage : public QObject {
public:
    // Because the filter is parented to the label, it is deleted with the label, so the caller
    // need not keep the pointer that new returns.
    TClickableImage(QLabel *label, QString url) : QObject(label), FUrl(std::move(url))
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The release of any mouse button opens the address.
        if (event->type() == QEvent::MouseButtonRelease)
            ShellOpenUrl(FUrl);
        // Returning false passes every event on, so the label still handles its own events.
        return false;
    }

private:
    QString FUrl;
};

} // namespace

TGoodNightPage::TGoodNightPage(QWidget *parent)
    : TInstallerPage(TWizardPage::GoodNight, QStringLiteral("tsGoodNight"), parent)
{
    const QString text = QStringLiteral(
        "The MPCORB database table MUST be updated before running any ZVO Software programs. You "
        "can do that after this form closes or later by starting the ZVO Sarvel launcher, "
        "selecting \"Data Mgmt\", and then clicking the \"MPCORB Update\" button. \r\r\rFor "
        "questions or technical support, please use the ZVOSoftware support page. Subscribe to "
        "our YouTube channel so you can be notified when new tutorials are available.");
    QLabel *goodNight = WrappedLabel(text, QStringLiteral("lblGoodNight"), this);
    // The tooltip repeats the whole text, with "\r" shown as line breaks.
    goodNight->setToolTip(HintText(text));
    FckbxRunMPCORB = CheckBox(QStringLiteral("Run MPCORB when done here"),
                              QStringLiteral("ckbxRunMPCORB"), QString(), this);
    QLabel *supportImage = LinkImage(QStringLiteral("Support_48px"), QStringLiteral("imgSupport"), this);
    QLabel *support = Link(QStringLiteral("ZVOSoftware Support"), QStringLiteral("RzURLLabel1"), SupportUrl, this);
    QLabel *videoImage = LinkImage(QStringLiteral("Video_48px"), QStringLiteral("imgYouTube2"), this);
    // Only the video image gets the filter. The support image just sits beside its link.
    new TClickableImage(videoImage, VideoChannelUrl);
    QLabel *videos = Link(QStringLiteral("YouTube Channel"), QStringLiteral("urlYouTube2"), VideoChannelUrl, this);
    videos->setToolTip(HintText("Additional videos. \rUpdated and new videos are added from time-to-time."));

    auto *links = new QHBoxLayout;
    links->addWidget(supportImage);
    links->addWidget(support);
    // The stretch pushes the support pair to the left end of the row and the video pair to the
    // right.
    links->addStretch(1);
    links->addWidget(videoImage);
    links->addWidget(videos);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(goodNight);
    column->addWidget(FckbxRunMPCORB);
    // This stretch keeps the text and the box at the top and the link row at the bottom.
    column->addStretch(1);
    column->addLayout(links);
}

bool TGoodNightPage::RunMPCORB() const
{
    return FckbxRunMPCORB->isChecked();
}

} // namespace zvo
