// The frame around the wizard pages: the header band, the bottom bar and the status panel.
#include "Appearance.h"
#include "ImageList.h"
#include "ImagesIcons.h"
#include "InstallerPages.h"
#include "InstallerWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvo::InstallerPages {

namespace {

constexpr int kHeaderHeight = 109;
constexpr int kBottomBarHeight = 37;
constexpr int kStatusHeight = 30;

// Black at the top, navy at the bottom, behind the logo and the title.
class THeaderBand : public QWidget {
public:
    explicit THeaderBand(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor(0, 0, 128));
        painter.fillRect(rect(), gradient);
    }
};

QLabel *WhiteLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QPushButton *BarButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

QWidget *BuildHeaderBand(TfrmZVOV12Installer &w)
{
    auto *band = new THeaderBand(&w);
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setFixedHeight(kHeaderHeight);

    auto *logo = new QLabel(band);
    logo->setObjectName(QStringLiteral("imgLogo"));
    if (dmImagesIcons)
        logo->setPixmap(QPixmap::fromImage(
            dmImagesIcons->imgColl().Image(QStringLiteral("Install_48px")).scaled(64, 64)));
    logo->setFixedSize(64, 64);

    auto *title = WhiteLabel(QStringLiteral("ZVO Software Installer"), QStringLiteral("lblHeaderTitle"), band);
    QFont titleFont(QStringLiteral("Segoe UI Black"));
    titleFont.setPointSize(26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *subtitle = WhiteLabel(QStringLiteral("Photometry software for asteroids and variable stars, version 12"),
                                QStringLiteral("lblSubtitle"), band);
    auto *credit = WhiteLabel(QStringLiteral("<a style=\"color:#9fc5ff\" href=\"%1\">Artwork: ZVO Software</a>")
                                  .arg(SupportUrl),
                              QStringLiteral("urlImageCredit"), band);
    QFont small = credit->font();
    small.setPointSize(8);
    credit->setFont(small);
    credit->setOpenExternalLinks(false);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(title);
    text->addWidget(subtitle);
    text->addWidget(credit, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(12, 6, 12, 6);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addLayout(text, 1);
    return band;
}

QWidget *BuildBottomBar(TfrmZVOV12Installer &w)
{
    auto *bar = new QWidget(&w);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(kBottomBarHeight);

    auto *styleLabel = new QLabel(QStringLiteral("Style"), bar);
    styleLabel->setObjectName(QStringLiteral("lblStyle"));
    w.cmbxVclStyles = new QComboBox(bar);
    w.cmbxVclStyles->setObjectName(QStringLiteral("cmbxVclStyles"));
    w.cmbxVclStyles->setMinimumWidth(130);
    styleLabel->setBuddy(w.cmbxVclStyles);

    w.btnCancel = BarButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), bar);
    if (dmImagesIcons)
        w.imgVList().SetButtonImage(w.btnCancel, QStringLiteral("Cancel_48px"));
    w.btnPrevious = BarButton(QStringLiteral("< Prev"), QStringLiteral("btnPrevious"), bar);
    w.btnPrevious->setEnabled(false);
    w.btnNext = BarButton(QStringLiteral("Next >"), QStringLiteral("btnNext"), bar);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(styleLabel);
    row->addWidget(w.cmbxVclStyles);
    row->addStretch(1);
    row->addWidget(w.btnCancel);
    row->addWidget(w.btnPrevious);
    row->addWidget(w.btnNext);
    return bar;
}

QWidget *BuildStatusPanel(TfrmZVOV12Installer &w)
{
    w.pnlStats = new QLabel(&w);
    w.pnlStats->setObjectName(QStringLiteral("pnlStats"));
    w.pnlStats->setFixedHeight(kStatusHeight);
    w.pnlStats->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w.pnlStats->setFrameShape(QFrame::StyledPanel);
    w.pnlStats->setContentsMargins(6, 0, 6, 0);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(11);
    w.pnlStats->setFont(font);
    return w.pnlStats;
}

} // namespace zvo::InstallerPages
